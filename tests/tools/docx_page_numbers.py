#!/usr/bin/env python3
"""Page numbers of sections that set their first one (w:pgNumType w:start):
two sections, the first of two pages starting at 7, the second at 5, each
page's footer showing PAGE. The numbers printed must be 7, 8, 5 (as
LibreOffice prints them, which is checked too when it is installed), also
after the file went through our DOCX writer.

Usage: docx_page_numbers.py WORDLOOM OUT_DIR"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing is written beside the sources
import small_docx  # noqa: E402

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
WANT = [7, 8, 5]


def make(path):
    footer_ref = '<w:footerReference w:type="default" r:id="rIdP0"/>'
    document = (f'<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="{W}" xmlns:r="{R}"><w:body>'
                '<w:p><w:r><w:t>one</w:t></w:r><w:r><w:br w:type="page"/></w:r><w:r><w:t>two</w:t></w:r></w:p>'
                f'<w:p><w:pPr><w:sectPr>{footer_ref}<w:pgNumType w:start="7"/></w:sectPr></w:pPr></w:p>'
                f'<w:p><w:r><w:t>three</w:t></w:r></w:p><w:sectPr>{footer_ref}<w:pgNumType w:start="5"/>'
                '</w:sectPr></w:body></w:document>')
    footer = (f'<w:ftr xmlns:w="{W}"><w:p><w:r><w:t xml:space="preserve">Page </w:t></w:r>'
              '<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p></w:ftr>')
    small_docx.package(path, document, [(
        "footer1.xml", "footer", "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml", footer)])


def numbers(pdf):
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
    return [int(m) for m in re.findall(r"Page (\d+)", text)]


def run(args):
    r = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        sys.exit(f"{' '.join(args)}: exit {r.returncode}\n{r.stderr}")


def main():
    wordloom, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    src = os.path.join(out, "in.docx")
    make(src)
    saved = os.path.join(out, "saved.docx")
    run([wordloom, "convert", src, saved])
    faults = []
    for name in (src, saved):
        pdf = name[:-5] + ".pdf"
        run([wordloom, "convert", name, pdf])
        if numbers(pdf) != WANT:
            faults.append(f"{os.path.basename(name)}: pages numbered {numbers(pdf)}, not {WANT}")
    soffice = shutil.which("soffice")
    if soffice:
        lo = os.path.join(out, "lo")
        subprocess.run([soffice, f"-env:UserInstallation=file://{os.path.abspath(out)}/profile", "--headless",
                        "--convert-to", "pdf", "--outdir", lo, src], capture_output=True, timeout=180)
        got = numbers(os.path.join(lo, "in.pdf")) if os.path.exists(os.path.join(lo, "in.pdf")) else None
        if got != WANT:
            faults.append(f"LibreOffice numbers the pages {got}, not {WANT}: the fixture is wrong")
    else:
        print("LibreOffice absent: its numbering not compared")
    if faults:
        sys.exit("\n".join(faults))


if __name__ == "__main__":
    main()
