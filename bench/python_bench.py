#!/usr/bin/python3
"""The Python package beside its peers, in one run (release build):

  1. per file, the package's open + text over the C++ call's (the row
     BM_SmallDocxToText of wordloom_bench, the same 30 smallest corpus DOCX);
  2. the same 40 files to PDF on 4 threads of one process against one;
  3. wordloom.dask.convert on a LocalCluster of 4 worker processes, and
     without a client (threads of this process), against
     `wordloom convert --jobs 4 --outdir`, every corpus DOCX to PDF, in turns.

    PYTHONPATH=build/bench/python python3 bench/python_bench.py build/bench

BUILD is a release build configured with -DWORDLOOM_BENCH=ON.
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/bench").resolve()
    sys.path.insert(0, str(build / "python"))
    global wordloom
    import wordloom  # noqa: E402
    import wordloom.dask  # noqa: E402

    root = pathlib.Path(__file__).resolve().parents[1]
    corpus = pathlib.Path(os.environ.get("WORDLOOM_CORPUS", root.parent / "shared" / "corpus"))
    docx = sorted((p for p in corpus.rglob("*.docx") if p.is_file()), key=lambda p: (p.stat().st_size, str(p)))
    small, forty = docx[:30], docx[:40]


    def best(f, n=5):
        times = []
        for _ in range(n):
            t = time.perf_counter()
            f()
            times.append(time.perf_counter() - t)
        return min(times)


    # 1. The package's per-file cost over the C++ call's.
    out = subprocess.run([str(build / "bench" / "wordloom_bench"), "--benchmark_filter=BM_SmallDocxToText",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True,
                         env={**os.environ, "WORDLOOM_CORPUS": str(corpus)}).stdout
    row = json.loads(out)["benchmarks"][0]
    cxx_ms = row["real_time"] / row["files"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[row["time_unit"]]
    py_s = best(lambda: [wordloom.Document.open(p).text() for p in small])
    py_ms = py_s * 1000 / len(small)
    print(f"open+text per file: C++ {cxx_ms:.3f} ms, Python {py_ms:.3f} ms, +{py_ms - cxx_ms:.3f} ms")


    # 2. Threads.
    def pdfs(threads):
        with tempfile.TemporaryDirectory() as d:
            def one(k):
                wordloom.Document.open(forty[k]).save(os.path.join(d, f"{k}.pdf"))
            with ThreadPoolExecutor(max_workers=threads) as pool:
                list(pool.map(one, range(len(forty))))


    t1, t4 = best(lambda: pdfs(1), 3), best(lambda: pdfs(4), 3)
    print(f"40 DOCX -> PDF in one process: 1 thread {t1:.2f} s, 4 threads {t4:.2f} s ({t1 / t4:.2f} times)")

    # 3. Dask on 4 local workers, and without a client, against the batch on 4 processes.
    from distributed import Client, LocalCluster  # noqa: E402

    with tempfile.TemporaryDirectory() as d:
        inputs = pathlib.Path(d) / "in"
        inputs.mkdir()
        for k, p in enumerate(docx):
            os.symlink(p, inputs / f"{k:03d}-{p.name}")
        files = sorted(inputs.iterdir())
        cluster = LocalCluster(n_workers=4, threads_per_worker=1, processes=True, dashboard_address=None)
        client = Client(cluster)
        client.run(lambda: __import__("wordloom"))  # workers start and import before the clock

        def dask_run(c):
            out = pathlib.Path(d) / "dask"
            shutil.rmtree(out, ignore_errors=True)
            records = wordloom.dask.convert(files, "pdf", out, client=c)
            assert all(r["status"] == "converted" for r in records), [r for r in records if r["status"] != "converted"]

        def batch_run():
            out = pathlib.Path(d) / "batch"
            shutil.rmtree(out, ignore_errors=True)
            out.mkdir()
            subprocess.run([str(build / "tools" / "wordloom" / "wordloom"), "convert", "--to", "pdf", "--jobs", "4",
                            "--outdir", str(out), *map(str, files)], check=True, capture_output=True)

        rounds = {"dask": [], "threads": [], "batch": []}
        for _ in range(5):  # in turns, the best of each
            rounds["dask"].append(best(lambda: dask_run(client), 1))
            rounds["threads"].append(best(lambda: dask_run(None), 1))
            rounds["batch"].append(best(batch_run, 1))
        client.close()
        cluster.close()
    td, tt, tb = (sorted(rounds[k])[2] for k in ("dask", "threads", "batch"))
    print(f"{len(files)} DOCX -> PDF (medians of 5 in turns): Dask on 4 workers {td:.2f} s, without a client "
          f"({len(os.sched_getaffinity(0))} threads) {tt:.2f} s, wordloom convert --jobs 4 {tb:.2f} s "
          f"(Dask {td / tb:.2f} times, threads {tt / tb:.2f} times)")


if __name__ == "__main__":
    main()
