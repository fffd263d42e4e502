"""Reads every file of a farm-data ZIP the way another program would.

Usage: python3 export_check.py FILE.zip
Prints one JSON line: the files read and the rows of every CSV file. Exits
non-zero when a CSV file is not the same table, row for row, as its part of
farm-data.json.
"""
import csv
import io
import json
import re
import sys
import zipfile

PLAIN_NUMBER = re.compile(r"-?\d+(\.\d+)?([eE][+-]?\d+)?")


def as_cell(value):
    """A JSON value as the download writes it into a CSV cell."""
    if value is None:
        return ""
    if isinstance(value, str):
        if value[:1] in ("=", "+", "-", "@", "\t", "\r") and not PLAIN_NUMBER.fullmatch(value):
            return "'" + value
        return value
    return value  # numbers were read as their own text (parse_float/parse_int)


def main(path):
    problems = []
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        if names[:2] != ["README.txt", "farm-data.json"]:
            problems.append("the first parts are %r" % names[:2])
        data = json.loads(z.read("farm-data.json").decode("utf-8"), parse_float=str, parse_int=str)
        z.read("README.txt").decode("utf-8-sig")
        rows = 0
        tables = 0
        for name in names[2:]:
            raw = z.read(name)
            if not raw.startswith(b"\xef\xbb\xbf"):
                problems.append(name + " has no byte-order mark")
            text = raw.decode("utf-8-sig")
            if not text.endswith("\r\n"):
                problems.append(name + " does not end its last line with CR LF")
            read = list(csv.reader(io.StringIO(text, newline="")))
            header, body = read[0], read[1:]
            table = name.split("/", 1)[1][:-4]
            key = "farms" if table == "farm" else table
            expected = data["tables"][key]
            if len(expected) != len(body):
                problems.append("%s has %d rows, the JSON %d" % (name, len(body), len(expected)))
            for got, want in zip(body, expected):
                if list(want.keys()) != header:
                    problems.append(name + " columns differ from the JSON's")
                    break
                cells = [as_cell(want[c]) for c in header]
                if got != cells:
                    problems.append("%s row differs: %r against %r" % (name, got, cells))
                    break
            rows += len(body)
            tables += 1
    print(json.dumps({"files": len(names), "tables": tables, "rows": rows, "problems": problems[:20]}))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
