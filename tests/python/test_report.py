# wordloom.Report: the template language of docs/reports.md filled from
# SQLite, CSV and (with WORDLOOM_PG) PostgreSQL, its output held against the
# tool's for the same template and data, its refusals as wordloom.Error, and
# the interpreter lock let go while it runs.
import os
import sqlite3
import subprocess
import sys
import threading

import pytest

import wordloom
from conftest import SOURCE, cli

sys.path.insert(0, str(SOURCE / "tests" / "tools"))
from report_docx import banded, field, r, template  # noqa: E402

CUSTOMERS = [(1, "Ann", "Berlin"), (2, "Bob", "Lyon")]
ORDERS = [(10, 1, 12.5), (11, 1, 7.25), (12, 2, 30.0)]
MASTER = "customers=SELECT id, name, city FROM customers ORDER BY id"
DETAIL = "SELECT id, amount FROM orders WHERE customer_id = :id ORDER BY id"
EXPECTED = "Customer Ann from Berlin\n- 10: 12.50\n- 11: 7.25\nCustomer Bob from Lyon\n- 12: 30.00\n"


@pytest.fixture
def shop(tmp_path):
    db = tmp_path / "shop.db"
    con = sqlite3.connect(db)
    con.executescript("CREATE TABLE customers (id INTEGER, name TEXT, city TEXT);"
                      "CREATE TABLE orders (id INTEGER, customer_id INTEGER, amount REAL);")
    con.executemany("INSERT INTO customers VALUES (?,?,?)", CUSTOMERS)
    con.executemany("INSERT INTO orders VALUES (?,?,?)", ORDERS)
    con.commit()
    con.close()
    (tmp_path / "customers.csv").write_text("id,name,city\n" + "".join(f"{i},{n},{c}\n" for i, n, c in CUSTOMERS))
    (tmp_path / "orders.csv").write_text("id,customer_id,amount\n" +
                                         "".join(f"{i},{c},{a:.2f}\n" for i, c, a in ORDERS))
    tpl = tmp_path / "shop.docx"
    template(str(tpl), banded(1, r("Customer ") + field("name") + r(" from ") + field("city")) +
             banded(2, r("- ") + field("id") + r(": ") + field('amount \\* mask: "0.00"')),
             ["-band\nname: Customer\ndataset: customers", "-band\nname: Order\nparentband: Customer\ndataset: orders"])
    return tmp_path


def norm(text):
    return text.replace("\r\n", "\n").strip() + "\n"


def test_sqlite_report_matches_the_tool_in_every_output(shop):
    rep = wordloom.Report(shop / "shop.docx")
    doc = rep.run("sqlite:" + str(shop / "shop.db"), shop / "py.pdf", query=MASTER, details={"orders": DETAIL})
    assert norm(doc.text()) == EXPECTED
    assert rep.records == 5 and rep.warnings == []
    cli("report", shop / "shop.docx", "--data", "sqlite:" + str(shop / "shop.db"), "--query", MASTER,
        "--detail", "orders=" + DETAIL, "-o", shop / "tool.txt")
    assert norm((shop / "tool.txt").read_text()) == EXPECTED
    pdftext = subprocess.run(["pdftotext", shop / "py.pdf", "-"], capture_output=True).stdout.decode()
    assert pdftext.split() == EXPECTED.split()
    # The output document saves again in any format.
    doc.save(str(shop / "again.docx"))
    assert norm(wordloom.Document.open(shop / "again.docx").text()) == EXPECTED


def test_csv_sources_with_a_link_give_the_same_text(shop):
    rep = wordloom.Report(str(shop / "shop.docx"))
    doc = rep.run(["csv:" + str(shop / "customers.csv"), "csv:" + str(shop / "orders.csv")],
                  links={"orders.customer_id": "customers.id"})
    # CSV values are text: the mask leaves them as written.
    assert norm(doc.text()) == EXPECTED


@pytest.mark.skipif(not os.environ.get("WORDLOOM_PG"), reason="no PostgreSQL server (WORDLOOM_PG)")
def test_postgresql_gives_the_same_text(shop):
    pg = os.environ["WORDLOOM_PG"]
    schema = f"wl_pyreport_{os.getpid()}"
    setup = (f"CREATE SCHEMA {schema}; SET search_path TO {schema};"
             "CREATE TABLE customers (id INTEGER, name TEXT, city TEXT);"
             "CREATE TABLE orders (id INTEGER, customer_id INTEGER, amount DOUBLE PRECISION);" +
             "".join(f"INSERT INTO customers VALUES ({i}, '{n}', '{c}');" for i, n, c in CUSTOMERS) +
             "".join(f"INSERT INTO orders VALUES ({i}, {c}, {a});" for i, c, a in ORDERS))
    # psql runs without the sanitizer runtime the test's interpreter preloads.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", pg], input=setup.encode(), check=True, env=env,
                   timeout=60)
    try:
        doc = wordloom.Report(shop / "shop.docx").run(
            "postgresql:" + pg, query=("customers", MASTER.split("=", 1)[1].replace("FROM ", f"FROM {schema}.")),
            details={"orders": DETAIL.replace("FROM ", f"FROM {schema}.")})
        assert norm(doc.text()) == EXPECTED
    finally:
        subprocess.run(["psql", "-X", "-q", pg, "-c", f"DROP SCHEMA {schema} CASCADE"], env=env, timeout=60)


@pytest.mark.parametrize("case, message", [
    ("no bands", "has no bands"),
    ("missing field", "3503 Can not find Field \"nosuch\""),
    ("missing dataset", "3500 Can not find Data Set \"ghosts\""),
    ("bad query", "dataset customers: "),
    ("two bands of one name", "4502"),
    ("password in the connection", "password in the connection string is refused"),
])
def test_refusals_are_wordloom_errors(shop, case, message):
    tpl = shop / "t.docx"
    body, comments = {
        "no bands": (f"<w:p>{r('plain')}</w:p>", []),
        "missing field": (banded(1, field("nosuch")), ["-band\ndataset: customers"]),
        "missing dataset": (banded(1, field("id")), ["-band\ndataset: ghosts"]),
        "two bands of one name": (banded(1, r("a")) + banded(2, r("b")), ["-band\nname: X", "-band\nname: x"]),
    }.get(case, (banded(1, field("id")), ["-band\ndataset: customers"]))
    template(str(tpl), body, comments)
    data, query = "sqlite:" + str(shop / "shop.db"), MASTER
    if case == "bad query":
        query = "customers=SELECT * FROM nowhere"
    if case == "password in the connection":
        data = "postgresql:host=127.0.0.1 port=1 password=x"
    out = shop / "never.pdf"
    with pytest.raises(wordloom.Error, match=message):
        wordloom.Report(tpl).run(data, out, query=query)
    assert not out.exists()


def test_keep_going_prints_null_and_keeps_the_warning(shop):
    tpl = shop / "t.docx"
    template(str(tpl), banded(1, field("nosuch")), ["-band\ndataset: customers"])
    rep = wordloom.Report(tpl)
    doc = rep.run("sqlite:" + str(shop / "shop.db"), query=MASTER, keep_going=True)
    assert doc.text().split() == ["[Null]", "[Null]"]
    assert any(w.startswith("3503 ") for w in rep.warnings)


def test_the_run_lets_go_of_the_interpreter(shop):
    db = shop / "many.db"
    con = sqlite3.connect(db)
    con.execute("CREATE TABLE customers (id INTEGER, name TEXT, city TEXT)")
    con.executemany("INSERT INTO customers VALUES (?,?,?)", [(i, f"n{i}", "c") for i in range(20000)])
    con.commit()
    con.close()
    tpl = shop / "one.docx"
    template(str(tpl), banded(1, field("id") + r(" ") + field("name")), ["-band\ndataset: customers"])
    done = threading.Event()
    result = []

    def work():
        result.append(wordloom.Report(tpl).run("sqlite:" + str(db), query=MASTER))
        done.set()
    t = threading.Thread(target=work)
    t.start()
    spins = 0
    while not done.is_set():
        spins += 1
    t.join()
    assert len(result[0].text().splitlines()) == 20000
    assert spins > 1000  # this thread ran while the report worked
