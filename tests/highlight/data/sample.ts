// A typed event queue with a few TypeScript-only words.
import type { Readable } from 'node:stream';

export enum Level {
  Debug = 0x0,
  Info = 1,
  Error = 0b10,
}

export interface Event<T = unknown> {
  readonly at: Date;
  level: Level;
  payload?: T;
}

type Handler<T> = (event: Event<T>) => void | Promise<void>;
type Keys = keyof Event<string>;

declare const process: { env: Record<string, string | undefined> };

declare namespace Queue {
  let count: number;
}

abstract class Base implements Iterable<number> {
  protected abstract items(): number[];
  public [Symbol.iterator]() {
    return this.items()[Symbol.iterator]();
  }
}

export class EventQueue<T> extends Base {
  private readonly handlers: Handler<T>[] = [];
  #pending: Event<T>[] = [];

  constructor(private readonly name: string) {
    super();
  }

  protected items(): number[] {
    return this.#pending.map((e) => e.level as number);
  }

  on(handler: Handler<T>): this {
    this.handlers.push(handler);
    return this;
  }

  push(payload: T, level = Level.Info): void {
    const event = { at: new Date(), level, payload } satisfies Event<T>;
    this.#pending.push(event);
  }

  describe(): string {
    const width = this.#pending.length / 2;
    return `${this.name}: ${this.#pending.length} pending, ${
      this.handlers.length
    } handlers (${width.toFixed(1)})`;
  }

  async drain(): Promise<number> {
    let done = 0;
    for (const event of this.#pending) {
      for (const handler of this.handlers) await handler(event);
      done++;
    }
    this.#pending = [];
    return done;
  }
}

function isError(e: Event<unknown>): e is Event<Error> {
  return e.payload instanceof Error;
}

function assertLevel(x: unknown): asserts x is Level {
  if (typeof x !== 'number') throw new TypeError(`bad level: ${String(x)}`);
}

const none: never[] = [];
let anyValue: any = /^[a-z]+$/i.test('abc') ? 1_000n : 2n;
const pattern = /\/\*(.*?)\*\//gs;
/* a comment
   across lines */
export default EventQueue;
