"""Load, lay out, paint and convert documents.

Reads DOCX (also password-protected), DOC, RTF, HTML, ODT and text; writes
DOCX, RTF, HTML, text and PDF. A document belongs to one thread at a time;
documents on different threads work side by side, since the library lets go
of the interpreter lock while it reads, lays out, paints and writes.

    import wordloom
    doc = wordloom.Document.open("report.docx")
    print(doc.text())
    doc.save("report.pdf", pdfa=True)
    wordloom.convert("letter.rtf", "letter.docx")
    wordloom.Report("shop.docx").run("sqlite:shop.db", "shop.pdf",
                                     query="customers=SELECT id, name FROM customers")
"""

import os as _os

from ._wordloom import (  # noqa: F401  (the package's interface)
    Document,
    Error,
    FormatError,
    LimitError,
    PasswordError,
    Report,
    __version__,
    formats,
)

__all__ = [
    "Document",
    "Report",
    "Error",
    "FormatError",
    "LimitError",
    "PasswordError",
    "convert",
    "formats",
]


def convert(src, dst, *, from_format=None, to_format=None, password=None, password_file=None, **options):
    """Converts the document SRC into DST in one call.

    Formats come from the names' extensions unless FROM_FORMAT or TO_FORMAT
    say otherwise (the input's content is looked at when its name tells
    nothing). PASSWORD or PASSWORD_FILE opens a protected input; OPTIONS are
    those of Document.save (PDF: pdfa, permissions, the password options;
    DOCX: set_password, set_password_file). DST is written beside its target and
    renamed over it when complete, so a failure leaves no partial file.
    Returns the number of pages for PDF, else None.
    """
    src_path = _os.fspath(src)
    dst_path = _os.fspath(dst)
    if _os.path.exists(dst_path) and _os.path.exists(src_path) and _os.path.samefile(src_path, dst_path):
        raise ValueError(f"{dst_path}: input and output are the same file")
    doc = Document.open(src_path, format=from_format, password=password, password_file=password_file)
    return doc.save(dst_path, format=to_format, **options)
