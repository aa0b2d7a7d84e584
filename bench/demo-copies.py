#!/usr/bin/env python3
"""A large data folder made in seconds from a small demo one, for start-up measurements.

    bench/demo-copies.py SOURCE DEST COPIES

SOURCE holds Data/QVData.sqlite (made by `qvdata demo`); DEST (made afresh) gets a copy of
it with COPIES more copies of every row that belongs to an order or a customer, so
`qvdata demo --orders 10000` with 9 copies gives 100,000 orders, 83,720 customers and their
order lines, payments and proofs. Order numbers and customer IDs ("yymmdd/ssHHmm") stay
unique as each copy moves their year on by three times its number (the demo's numbers
span three years). DEST is marked complete, so bench/startup.sh DEST starts on it as it is.

`qvdata demo --orders 100000` ran past 15 minutes on the engine that read every admitted
row's identity when a view opened; the first start-up figures at 100,000 orders were
measured on this folder instead.
"""
import os
import shutil
import sqlite3
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, dest, copies = sys.argv[1], sys.argv[2], int(sys.argv[3])
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(os.path.join(dest, "Data"))
    shutil.copy(os.path.join(source, "Data", "QVData.sqlite"), os.path.join(dest, "Data", "QVData.sqlite"))
    db = sqlite3.connect(os.path.join(dest, "Data", "QVData.sqlite"), isolation_level=None)
    keys = {"OrderNo", "ClientID", "CustomerID"}
    tables = [r[0] for r in db.execute(
        "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' "
        "AND p.name IN ('OrderNo', 'ClientID', 'CustomerID') GROUP BY m.name")]
    db.execute("BEGIN")
    for table in tables:
        columns = [r[1] for r in db.execute(f'PRAGMA table_info("{table}")') if r[1] != "rid"]
        last = db.execute(f'SELECT COALESCE(MAX(rid), 0) FROM "{table}"').fetchone()[0]
        for k in range(1, copies + 1):
            values = []
            for c in columns:
                if c in keys:
                    values.append(f"CASE WHEN LENGTH(\"{c}\") >= 2 THEN printf('%02d', SUBSTR(\"{c}\", 1, 2) + {3 * k})"
                                  f" || SUBSTR(\"{c}\", 3) ELSE \"{c}\" END")
                elif c == "Index":
                    values.append(f'"Index" + {k * 1000000}')
                else:
                    values.append(f'"{c}"')
            names = ", ".join(f'"{c}"' for c in columns)
            db.execute(f'INSERT INTO "{table}" ({names}) SELECT {", ".join(values)} FROM "{table}" WHERE rid <= {last}')
    db.execute("COMMIT")
    db.execute("ANALYZE")
    db.close()
    open(os.path.join(dest, "complete"), "w").close()
    print(f"{dest}: {copies + 1} times the orders of {source}")


if __name__ == "__main__":
    main()
