#!/usr/bin/env python3
# A scripted language server for the tests: speaks the protocol on standard input and output,
# keeps its copy of each document from didOpen/didChange (positions in UTF-16 units, or UTF-8
# when FAKE_LSP_ENCODING=utf-8), writes that copy to $FAKE_LSP_TEXT after every change,
# reports each "bad" in the text as an error, completes from a fixed list, answers a definition
# with the first "target" of the document, hovers with a fixed text. FAKE_LSP_CRASH=1 makes it
# exit on its first didChange; FAKE_LSP_GARBAGE=1 makes it answer didOpen with a broken stream;
# FAKE_LSP_HANG=1 makes it ignore shutdown and exit. FAKE_LSP_FLOOD=N makes it answer didOpen
# with N diagnostics messages in one write ("flood 1" .. "flood N"), and didChange with none.
import json
import os
import sys

ENCODING = os.environ.get("FAKE_LSP_ENCODING", "utf-16")
docs = {}


def read_message():
    length = None
    while True:
        line = sys.stdin.buffer.readline()
        if not line:
            return None
        line = line.strip()
        if not line:
            break
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    body = sys.stdin.buffer.read(length)
    return json.loads(body.decode("utf-8"))


def send(message):
    body = json.dumps(message).encode("utf-8")
    sys.stdout.buffer.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
    sys.stdout.buffer.flush()


def units(text):
    if ENCODING == "utf-8":
        return len(text.encode("utf-8"))
    return len(text.encode("utf-16-le")) // 2


def offset(text, position):
    lines = text.split("\n")
    start = sum(len(l) + 1 for l in lines[: position["line"]])
    if position["line"] >= len(lines):
        return len(text)
    line = lines[position["line"]]
    count = 0
    for i, ch in enumerate(line):
        if count >= position["character"]:
            return start + i
        count += units(ch)
    return start + len(line)


def position_of(text, index):
    before = text[:index]
    line = before.count("\n")
    column = before[before.rfind("\n") + 1 :]
    return {"line": line, "character": units(column)}


def publish(uri, findings=True):
    text = docs[uri]
    out = os.environ.get("FAKE_LSP_TEXT")
    if out:
        with open(out + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(out + ".tmp", out)
    if not findings:
        return
    diagnostics = []
    at = text.find("bad")
    while at >= 0:
        diagnostics.append(
            {
                "range": {"start": position_of(text, at), "end": position_of(text, at + 3)},
                "severity": 1,
                "source": "fake",
                "message": "bad word",
            }
        )
        at = text.find("bad", at + 1)
    send({"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics",
          "params": {"uri": uri, "diagnostics": diagnostics}})


def main():
    while True:
        message = read_message()
        if message is None:
            return
        method = message.get("method")
        params = message.get("params", {})
        if method == "initialize":
            send({"jsonrpc": "2.0", "id": message["id"], "result": {"capabilities": {
                "positionEncoding": ENCODING,
                "textDocumentSync": 2,
                "completionProvider": {"triggerCharacters": [".", "->"]},
                "hoverProvider": True,
                "definitionProvider": True,
                "documentSymbolProvider": True,
            }}})
        elif method == "textDocument/didOpen":
            doc = params["textDocument"]
            docs[doc["uri"]] = doc["text"]
            if os.environ.get("FAKE_LSP_GARBAGE"):
                sys.stdout.buffer.write(b"Content-Length: nonsense\r\n\r\n")
                sys.stdout.buffer.flush()
                continue
            sys.stderr.write("opened %s\n" % doc["uri"])  # must never reach the text
            flood = int(os.environ.get("FAKE_LSP_FLOOD", "0"))
            if flood:
                publish(doc["uri"], False)
                out = bytearray()
                for i in range(1, flood + 1):
                    body = json.dumps({"jsonrpc": "2.0",
                                       "method": "textDocument/publishDiagnostics",
                                       "params": {"uri": doc["uri"], "diagnostics": [{
                                           "range": {"start": {"line": 0, "character": 0},
                                                     "end": {"line": 0, "character": 3}},
                                           "severity": 2, "message": "flood %d" % i}]}})
                    out += b"Content-Length: %d\r\n\r\n" % len(body) + body.encode("utf-8")
                sys.stdout.buffer.write(bytes(out))
                sys.stdout.buffer.flush()
                continue
            publish(doc["uri"])
        elif method == "textDocument/didChange":
            if os.environ.get("FAKE_LSP_CRASH"):
                sys.exit(3)
            uri = params["textDocument"]["uri"]
            text = docs[uri]
            for change in params["contentChanges"]:
                if "range" not in change:
                    text = change["text"]
                    continue
                a = offset(text, change["range"]["start"])
                b = offset(text, change["range"]["end"])
                text = text[:a] + change["text"] + text[b:]
            docs[uri] = text
            publish(uri, not os.environ.get("FAKE_LSP_FLOOD"))
        elif method == "textDocument/didClose":
            docs.pop(params["textDocument"]["uri"], None)
        elif method == "textDocument/completion":
            # Listed out of order: sortText says apple, apricot, banana.
            items = [{"label": w, "sortText": k}
                     for w, k in (("banana", "3"), ("apricot", "2"), ("apple", "1"))]
            items.append({"label": "fn", "insertText": "fn(${1:arg}, ${2:more})$0",
                          "insertTextFormat": 2})
            send({"jsonrpc": "2.0", "id": message["id"],
                  "result": {"isIncomplete": False, "items": items}})
        elif method == "textDocument/definition":
            uri = params["textDocument"]["uri"]
            text = docs.get(uri, "")
            at = text.find("target")
            result = None if at < 0 else {"uri": uri, "range": {
                "start": position_of(text, at), "end": position_of(text, at + 6)}}
            other = os.environ.get("FAKE_LSP_OTHER")
            if other and "elsewhere" in text:
                # A location in another file, as a list of links.
                result = [{"targetUri": "file://" + other,
                           "targetRange": {"start": {"line": 2, "character": 0},
                                           "end": {"line": 2, "character": 9}},
                           "targetSelectionRange": {"start": {"line": 2, "character": 4},
                                                    "end": {"line": 2, "character": 9}}}]
            send({"jsonrpc": "2.0", "id": message["id"], "result": result})
        elif method == "textDocument/hover":
            send({"jsonrpc": "2.0", "id": message["id"],
                  "result": {"contents": {"kind": "plaintext", "value": "fake hover"}}})
        elif method == "textDocument/documentSymbol":
            text = docs.get(params["textDocument"]["uri"], "")
            symbols = []
            for number, line in enumerate(text.split("\n")):
                if line.startswith("int ") and "(" in line:
                    name = line[4:line.index("(")]
                    symbols.append({"name": name, "kind": 12, "range": {
                        "start": {"line": number, "character": 0},
                        "end": {"line": number, "character": len(line)}},
                        "selectionRange": {"start": {"line": number, "character": 4},
                                           "end": {"line": number, "character": 4 + len(name)}}})
            send({"jsonrpc": "2.0", "id": message["id"], "result": symbols})
        elif method == "shutdown":
            if os.environ.get("FAKE_LSP_HANG"):
                continue  # never answers, never ends by itself
            send({"jsonrpc": "2.0", "id": message["id"], "result": None})
        elif method == "exit":
            if os.environ.get("FAKE_LSP_HANG"):
                continue
            return
        elif "id" in message:
            send({"jsonrpc": "2.0", "id": message["id"], "result": None})


main()
