"""Conversions spread over a Dask cluster: one task per file.

Each worker converts with the wordloom it has installed and writes its
result into OUTDIR itself (a folder every worker reaches: a shared folder
across machines). A file that fails, and a worker that dies on one, gives a
failed record, never a failed job.

    from distributed import Client
    import wordloom.dask
    records = wordloom.dask.convert(paths, "pdf", "/shared/out", client=Client("tcp://HOST:8786"))
"""

import os
import resource
import time

# Passwords never travel over the scheduler's sockets: only the names of
# files that hold them do, read on the worker.
_SECRET_OPTIONS = ("password", "user_password", "owner_password", "set_password")


def _record(src, dst, status, reason="", seconds=0.0, pages=None, warnings=0, error="", peak_kib=0):
    # The keys of the batch report of "wordloom convert --report".
    return {
        "input": src,
        "output": dst,
        "status": status,
        "reason": reason,
        "seconds": round(seconds, 3),
        "peak_kib": peak_kib,
        "pages": pages,
        "warnings": warnings,
        "error": error,
    }


def _convert_task(src, dst, password_file, options):
    """Runs on a worker: converts SRC to DST and tells how it went."""
    import wordloom

    start = time.monotonic()
    peak = lambda: resource.getrusage(resource.RUSAGE_SELF).ru_maxrss  # the worker's, in KiB
    try:
        doc = wordloom.Document.open(src, password_file=password_file)
        pages = doc.save(dst, **options)
    except (wordloom.Error, OSError, ValueError, TypeError) as e:
        return _record(src, dst, "failed", str(e), time.monotonic() - start, error=type(e).__name__, peak_kib=peak())
    return _record(src, dst, "converted", "", time.monotonic() - start, pages, len(doc.warnings), peak_kib=peak())


def _outputs(paths, to, outdir):
    ext = {"htm": "html", "text": "txt"}.get(to.lower(), to.lower())
    seen = {}
    out = []
    for p in paths:
        src = os.fspath(p)
        dst = os.path.join(os.fspath(outdir), os.path.splitext(os.path.basename(src))[0] + "." + ext)
        if dst in seen:
            # Refused before anything runs: one would replace the other.
            raise ValueError(f"{seen[dst]} and {src} would both be written as {dst}")
        seen[dst] = src
        out.append((src, dst))
    return out


def convert(paths, to, outdir, client=None, *, password_file=None, overwrite=False, **options):
    """Converts every file of PATHS to format TO into OUTDIR, a task per file.

    CLIENT is a distributed.Client; without one a LocalCluster of worker
    processes is started for the call and stopped after it. PASSWORD_FILE
    opens protected inputs; OPTIONS are those of Document.save, with
    passwords only as files (user_password_file, owner_password_file,
    set_password_file). An existing output is skipped unless OVERWRITE.
    Returns a record (dict) per input, in the order of PATHS, with the keys
    of the batch report: input, output, status ("converted", "failed" or
    "skipped"), reason, seconds, peak_kib, pages, warnings, error.
    """
    from distributed import Client, LocalCluster, as_completed
    from distributed.scheduler import KilledWorker

    for name in _SECRET_OPTIONS:
        if name in options:
            raise ValueError(f"{name} is not sent to workers: give {name}_file, read on the worker")
    jobs = _outputs(paths, to, outdir)
    os.makedirs(os.fspath(outdir), exist_ok=True)
    records = [None] * len(jobs)
    todo = []
    for k, (src, dst) in enumerate(jobs):
        if not os.path.exists(src):
            records[k] = _record(src, dst, "failed", os.strerror(2))
        elif os.path.isdir(src):
            records[k] = _record(src, dst, "failed", "is a directory")
        elif os.path.exists(dst) and os.path.samefile(src, dst):
            records[k] = _record(src, dst, "failed", "input and output are the same file")
        elif os.path.exists(dst) and not overwrite:
            records[k] = _record(src, dst, "skipped", "the output exists (overwrite=True replaces it)")
        else:
            todo.append(k)

    cluster = own = None
    if client is None:
        cluster = LocalCluster(processes=True, threads_per_worker=1, dashboard_address=None)
        client = own = Client(cluster)
    try:
        futures = {}
        for k in todo:
            src, dst = jobs[k]
            f = client.submit(_convert_task, src, dst, password_file, options, pure=False)
            futures[f] = k
        for f in as_completed(futures):
            k = futures[f]
            src, dst = jobs[k]
            try:
                records[k] = f.result()
            except KilledWorker as e:
                records[k] = _record(src, dst, "failed", f"the worker died converting it ({e})", error="KilledWorker")
            except Exception as e:  # a task that could not run at all
                records[k] = _record(src, dst, "failed", str(e), error=type(e).__name__)
    finally:
        if own is not None:
            own.close()
            cluster.close()
    return records
