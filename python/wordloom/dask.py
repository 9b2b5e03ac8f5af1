"""Conversions spread over a Dask cluster: files grouped into tasks of
about a second of work each.

Each worker converts with the wordloom it has installed and writes its
result into OUTDIR itself (a folder every worker reaches: a shared folder
across machines). A file that fails, and a worker that dies on one, gives a
failed record, never a failed job. Without a client the files are converted
on threads of the calling process (the library lets go of the interpreter
lock), which costs no cluster start and no process per worker.

    from distributed import Client
    import wordloom.dask
    records = wordloom.dask.convert(paths, "pdf", "/shared/out", client=Client("tcp://HOST:8786"))
"""

import concurrent.futures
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


def _convert_group(jobs, password_file, options):
    """Runs on a worker: converts each (SRC, DST) of JOBS, a record each."""
    return [_convert_task(src, dst, password_file, options) for src, dst in jobs]


# Input bytes a worker converts in about a second (DOCX, RTF, ODT and DOC of
# text with a few pictures), so a task carries enough files that the
# scheduler's cost per task, a few milliseconds, is small beside its work.
_GROUP_BYTES = 4 << 20


def _groups(todo, sizes, workers):
    """TODO's indices in groups of about _GROUP_BYTES each, at least three per
    worker while there are files enough (so the last tasks even out), the
    largest files placed first, each into the lightest group."""
    total = sum(sizes[k] for k in todo)
    count = max(-(-total // _GROUP_BYTES), 3 * max(1, workers))
    count = max(1, min(len(todo), count))
    groups = [[] for _ in range(count)]
    load = [0] * count
    for k in sorted(todo, key=lambda k: -sizes[k]):
        g = min(range(count), key=load.__getitem__)
        groups[g].append(k)
        load[g] += sizes[k]
    return [g for g in groups if g]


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
    """Converts every file of PATHS to format TO into OUTDIR.

    CLIENT is a distributed.Client: the files go to its workers in groups of
    about a second of work each. Without one they are converted on threads
    of this process, one per processor. PASSWORD_FILE opens protected
    inputs; OPTIONS are those of Document.save, with passwords only as files
    (user_password_file, owner_password_file, set_password_file). An existing
    output is skipped unless OVERWRITE. Returns a record (dict) per input, in
    the order of PATHS, with the keys of the batch report: input, output,
    status ("converted", "failed" or "skipped"), reason, seconds, peak_kib,
    pages, warnings, error.
    """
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
    if not todo:
        return records

    if client is None:
        def one(k):
            src, dst = jobs[k]
            try:
                return _convert_task(src, dst, password_file, options)
            except Exception as e:  # whatever one file raises fails that file alone
                return _record(src, dst, "failed", str(e), error=type(e).__name__)

        processors = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1
        with concurrent.futures.ThreadPoolExecutor(min(len(todo), processors)) as pool:
            for k, record in zip(todo, pool.map(one, todo)):
                records[k] = record
        return records

    from distributed import as_completed
    from distributed.scheduler import KilledWorker

    sizes = {k: os.path.getsize(jobs[k][0]) for k in todo}
    workers = len(client.scheduler_info().get("workers", {}))

    def run(groups, retry):
        futures = {}
        for group in groups:
            futures[client.submit(_convert_group, [jobs[k] for k in group], password_file, options, pure=False)] = group
        again = []
        for f in as_completed(futures):
            group = futures[f]
            try:
                for k, record in zip(group, f.result()):
                    records[k] = record
            except Exception as e:  # a task that could not run at all, or whose worker died
                killed = isinstance(e, KilledWorker)
                if killed and retry and len(group) > 1:
                    # Each file of the group on its own: only the one that kills a worker fails.
                    again.extend([k] for k in group)
                    continue
                for k in group:
                    src, dst = jobs[k]
                    records[k] = (_record(src, dst, "failed", f"the worker died converting it ({e})", error="KilledWorker")
                                  if killed else _record(src, dst, "failed", str(e), error=type(e).__name__))
        return again

    run(run(_groups(todo, sizes, workers), True), False)
    return records
