#!/usr/bin/env node
// A small module that reads words, counts them and prints a report.
'use strict';

import { readFile } from 'node:fs/promises';
import * as path from "node:path";

/* Settings read once at start.
   The block comment runs over
   three lines. */
const LIMITS = {
  hex: 0xFF_FF,
  octal: 0o755,
  binary: 0b1010_0101,
  big: 9007199254740993n,
  float: 1.5e-3,
  short: .25,
  exp: 6.02E23,
  million: 1_000_000,
};

const wordPattern = /[A-Za-z][\w'-]*/g;
const slashInClass = /[/\]]+\//u;
const ratio = LIMITS.hex / 2 / LIMITS.octal;
let half = (ratio) / 2;
const parts = [1, 2][0] / 3;
let i = 0;
i++ / 2;
const re = i > 0 ? /yes/i : /no/;

function countWords(text) {
  const counts = new Map();
  for (const word of text.match(wordPattern) ?? []) {
    const key = word.toLowerCase();
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return counts;
}

class Report {
  #title;
  static default = 'Words';

  constructor(title = Report.default) {
    this.#title = title;
  }

  render(counts) {
    const rows = [...counts].map(([word, n]) => `${word.padEnd(12)} ${n}`);
    return `== ${this.#title} ==
${rows.join('\n')}
total: ${rows.length} words, longest: ${
      Math.max(...rows.map((r) => r.length), 0)
    }`;
  }

  nested(items) {
    return `outer ${items.map((x) => `inner ${x > 1 ? `deep ${x}` : 'flat'}`)} done`;
  }

  withObject(user) {
    return `user ${ { name: user.name, id: user.id }.name } end`;
  }
}

async function main(argv) {
  if (argv.length < 3) {
    console.error("usage: words FILE\
 (one file at a time)");
    return 1;
  }
  try {
    const text = await readFile(path.resolve(argv[2]), 'utf8');
    const report = new Report();
    console.log(report.render(countWords(text)));
  } catch (err) {
    console.error(`cannot read ${argv[2]}: ${err.message}`);
    return 2;
  } finally {
    typeof /x/.test === 'function';
  }
  return 0;
}

export default main;
const words = `a\`b\${c}`;
x = a.delete + a.class;
y = obj?.new?.[0];
z = "unterminated
w = 'escaped \' quote' + "tab\t";
const el = <div className="x">text</div>;
main(process.argv).then((code) => process.exit(code));
