#!/usr/bin/env python3
"""A DOCX package for the warnings test: COUNT unknown WordprocessingML
elements in the body, one per line from row 3 on, one element of a namespace
the part marks ignorable, and a relationship to a settings part that is not
in the package.

Usage: docx_warnings.py OUT.docx COUNT"""
import sys

sys.dont_write_bytecode = True  # nothing is written beside the sources
import small_docx  # noqa: E402

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"
W14 = "http://schemas.microsoft.com/office/word/2010/wordml"


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    unknown = "".join("<w:unknownThing/>\n" for _ in range(count))
    document = (f'<?xml version="1.0" encoding="UTF-8"?>\n<w:document xmlns:w="{W}" xmlns:mc="{MC}" '
                f'xmlns:w14="{W14}" mc:Ignorable="w14"><w:body>\n{unknown}<w14:later/>'
                '<w:p><w:r><w:t>kept</w:t></w:r></w:p></w:body></w:document>')
    small_docx.package(out, document, [("settings.xml", "settings", None, None)])


if __name__ == "__main__":
    main()
