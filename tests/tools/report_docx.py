#!/usr/bin/env python3
"""Report templates as DOCX packages: paragraphs and table cells in
WordprocessingML, band comments with one parameter per line, MERGEFIELDs.
Run as a script, writes the benchmark's invoice template (an order band with
a detail band of lines) to the path given.
"""
import sys

sys.dont_write_bytecode = True  # nothing is written beside the sources
import small_docx  # noqa: E402

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def r(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def field(code):
    code = code.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")
    return ('<w:r><w:fldChar w:fldCharType="begin"/></w:r>'
            f'<w:r><w:instrText xml:space="preserve"> MERGEFIELD {code} </w:instrText></w:r>'
            '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>x</w:t></w:r>'
            '<w:r><w:fldChar w:fldCharType="end"/></w:r>')


def start(i):
    return f'<w:commentRangeStart w:id="{i}"/>'


def end(i):
    return f'<w:commentRangeEnd w:id="{i}"/><w:r><w:commentReference w:id="{i}"/></w:r>'


def banded(i, runs):
    return f"<w:p>{start(i)}{runs}{end(i)}</w:p>"


def cell(runs):
    return f"<w:tc><w:tcPr><w:tcW w:w=\"2400\" w:type=\"dxa\"/></w:tcPr><w:p>{runs}</w:p></w:tc>"


def template(path, body, comments, styles=None):
    """A DOCX package of BODY whose comment i + 1 has the lines of COMMENTS[i],
    with the style sheet STYLES (its XML) when given."""
    parts = []
    for i, text in enumerate(comments):
        paras = "".join(f"<w:p>{r(line)}</w:p>" for line in text.split("\n"))
        parts.append(f'<w:comment w:id="{i + 1}" w:author="t">{paras}</w:comment>')
    small_docx.package(
        path,
        f'<?xml version="1.0"?><w:document xmlns:w="{W}"><w:body>{body}'
        '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1134" w:right="1134" '
        'w:bottom="1134" w:left="1134" w:header="567" w:footer="567" w:gutter="0"/></w:sectPr>'
        '</w:body></w:document>',
        [("comments.xml", "comments", "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml",
          f'<?xml version="1.0"?><w:comments xmlns:w="{W}">{"".join(parts)}</w:comments>')] +
        ([("styles.xml", "styles", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml",
           styles)] if styles else []))




def invoice(path):
    """Orders with their lines: the template of the report benchmark."""
    body = (banded(1, r("Order ") + field("id") + r(" for ") + field("customer")) +
            banded(2, r("- ") + field("lines.item") + r(" x ") + field("lines.qty") + r(" at ") +
                   field("lines.price \\* mask: \"0.00\""))) 
    template(path, body, ["-band\nname: Order\ndataset: orders", "-band\nname: Line\nparentband: Order\ndataset: lines"])


if __name__ == "__main__":
    invoice(sys.argv[1])
