#!/usr/bin/env python3
"""wordloom dev dataset beside its peers: sqlite3 -csv -header over a fixture
database, psql --csv over the same table on the throwaway server
(WORDLOOM_PG), and a CSV file read and printed again unchanged.

Usage: dataset_peer.py WORDLOOM WORKDIR
"""
import os
import subprocess
import sys
import time

ROWS = [
    (1, "plain", 2.5, "2024-02-29", "2024-02-29 13:45:30"),
    (2, "with space, comma", -0.125, "1899-12-30", "1899-12-30 00:00:00"),
    (3, 'say "hi"', 1e-3, None, None),
    (4, "two\nlines", None, "2000-01-01", None),
    (5, "Zürich", 12345.75, None, "2024-12-31 23:59:59"),
    (6, "", None, None, None),
    (7, None, None, None, None),
]
COLUMNS = "id BIGINT, name VARCHAR(40), price DOUBLE PRECISION, day DATE, at TIMESTAMP"


def literal(v):
    if v is None:
        return "NULL"
    if isinstance(v, str):
        return "'" + v.replace("'", "''") + "'"
    return repr(v)


def script(table):
    sql = f"CREATE TABLE {table} ({COLUMNS});\n"
    for r in ROWS:
        sql += f"INSERT INTO {table} VALUES ({', '.join(literal(v) for v in r)});\n"
    return sql


def cells(text):
    """Records of RFC 4180 text; a quoted empty field is "" and a plain one None."""
    out, rec, i, n = [], [], 0, len(text)
    while i < n:
        if text[i] == '"':
            j, val = i + 1, ""
            while True:
                k = text.index('"', j)
                val += text[j:k]
                if text[k + 1:k + 2] == '"':
                    val += '"'
                    j = k + 2
                else:
                    i = k + 1
                    break
            rec.append(val)
        else:
            j = i
            while j < n and text[j] not in ",\r\n":
                j += 1
            rec.append(text[i:j] if j > i else None)
            i = j
        if i < n and text[i] == ",":
            i += 1
            if i == n or text[i] in "\r\n":
                rec.append(None)
            continue
        if text[i:i + 2] == "\r\n":
            i += 2
        elif i < n:
            i += 1
        out.append(rec)
        rec = []
    return out


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, **kw)


def check(cond, what):
    if not cond:
        print("FAIL:", what)
        sys.exit(1)


def main():
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    query = "SELECT * FROM items ORDER BY id"

    # SQLite, with the sqlite3 tool as maker and peer.
    db = os.path.join(work, "peer.db")
    if os.path.exists(db):
        os.remove(db)
    check(run(["sqlite3", db], input=script("items").encode()).returncode == 0, "sqlite3 makes the fixture")
    ours = run([tool, "dev", "dataset", "sqlite:" + db, "--query", query])
    check(ours.returncode == 0, "dev dataset sqlite: " + ours.stderr.decode())
    peer = run(["sqlite3", "-csv", "-header", db, query])
    check(cells(ours.stdout.decode()) == cells(peer.stdout.decode()),
          "sqlite:\n" + ours.stdout.decode() + "\nsqlite3:\n" + peer.stdout.decode())

    # PostgreSQL: psql prints an empty text and NULL alike, so they compare alike.
    pg = os.environ.get("WORDLOOM_PG", "")
    if pg:
        schema = f"wl_peer_{os.getpid()}"
        setup = f"CREATE SCHEMA {schema};\n" + script(f"{schema}.items")
        check(run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", pg], input=setup.encode()).returncode == 0,
              "psql makes the table")
        try:
            q = f"SELECT * FROM {schema}.items ORDER BY id"
            ours = run([tool, "dev", "dataset", "postgresql:" + pg, "--query", q])
            check(ours.returncode == 0, "dev dataset postgresql: " + ours.stderr.decode())
            peer = run(["psql", "-X", "--csv", pg, "-c", q])
            flat = lambda recs: [[c or None for c in r] for r in recs]
            check(flat(cells(ours.stdout.decode())) == flat(cells(peer.stdout.decode())),
                  "postgresql:\n" + ours.stdout.decode() + "\npsql:\n" + peer.stdout.decode())
            # The same rows as from SQLite, NULLs and all.
            lite = run([tool, "dev", "dataset", "sqlite:" + db, "--query", query])
            check(ours.stdout == lite.stdout, "postgresql: and sqlite: print the same rows")
        finally:
            run(["psql", "-X", "-q", pg, "-c", f"DROP SCHEMA {schema} CASCADE"])
    elif os.environ.get("WORDLOOM_REQUIRE_PG"):
        check(False, "WORDLOOM_REQUIRE_PG is set but WORDLOOM_PG is not")

    # A CSV file in the writer's own form reads and prints back unchanged.
    text = ('id,name,note\r\n1,plain,\r\n2,"a,b","say ""hi"""\r\n3,"two\r\nlines",""\r\n'
            '4,Zürich,\r\n,,\r\n').encode()
    path = os.path.join(work, "peer.csv")
    with open(path, "wb") as f:
        f.write(b"\xef\xbb\xbf" + text)
    ours = run([tool, "dev", "dataset", "csv:" + path])
    check(ours.returncode == 0 and ours.stdout == text, "csv: round trip\n" + ours.stdout.decode(errors="replace"))

    # Refusals: exit 1 with the reason; usage errors exit 2.
    for args, code, err in [
        (["postgresql:host=/nowhere password=secret", "--query", "SELECT 1"], 1, "password in the connection string"),
        (["postgresql:postgresql://u:secret@localhost/db", "--query", "SELECT 1"], 1, "password"),
        (["sqlite:" + db], 1, "needs a query"),
        (["sqlite:" + db, "--query", "SELECT 1; DROP TABLE items"], 1, "more than one statement"),
        (["sqlite:" + db, "--query", "DELETE FROM items"], 1, "change the database"),
        (["sqlite:" + db, "--query", "SELECT * FROM nope"], 1, "no such table: nope"),
        (["csv:" + path, "--query", "SELECT 1"], 1, "takes no query"),
        (["csv:" + os.path.join(work, "absent.csv")], 1, "absent.csv"),
        (["mysql:x"], 1, "unknown data source"),
        ([], 2, "needs a source"),
        (["csv:a", "csv:b"], 2, "one source"),
    ]:
        r = run([tool, "dev", "dataset"] + args)
        check(r.returncode == code and err in r.stderr.decode(), f"{args}: exit {r.returncode}, {r.stderr.decode()}")
    # An unreachable server fails within the connect timeout.
    start = time.monotonic()
    r = run([tool, "dev", "dataset", "postgresql:host=127.0.0.1 port=1", "--query", "SELECT 1"])
    check(r.returncode == 1 and "can not connect" in r.stderr.decode() and time.monotonic() - start < 12,
          "unreachable server: " + r.stderr.decode())
    # The table survived everything above.
    check(run(["sqlite3", db, "SELECT count(*) FROM items"]).stdout.strip() == b"7", "items intact")
    print("ok")


if __name__ == "__main__":
    main()
