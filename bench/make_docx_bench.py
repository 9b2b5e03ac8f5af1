#!/usr/bin/env python3
"""Makes the DOCX load benchmark's input: an HTML document of 100 two-column
blocks (each a section of its own, with the tables and text between them in
sections of their own: about 300 in all) with headings, formatted paragraphs, lists and tables,
(with a few Greek, Cyrillic and CJK words among the Latin ones, the CJK ones taken
from a fallback font) converted to DOCX by LibreOffice (about 190 pages; 160 blocks give the
300-page input of the PDF export benchmark).

Usage: make_docx_bench.py OUT.docx [BLOCKS]   (needs soffice on PATH)
       make_docx_bench.py --repeat N IN.docx OUT.docx
       make_docx_bench.py --formats IN.docx
The second form writes IN's body N times over (the final section properties once), for
the scaling rows: LibreOffice takes too long to make a document of thousands of pages.
       make_docx_bench.py --grow N IN.docx OUT.docx
writes the body N times as --repeat does, each copy's lists with numbering definitions of
their own, as a document N times as long saved by LibreOffice has (its numbering part grows
with it), for the memory rows.
The third has LibreOffice save IN as ODT, RTF, DOC and HTML beside it (IN.odt, ...), the
inputs of the other roads' rows.
       make_docx_bench.py --empty N OUT.docx
writes a document of N empty paragraphs (no styles, no numbering), for the memory row.
       make_docx_bench.py --arabic OUT.docx [SECTIONS]
The fourth writes a right-to-left Arabic document (headings, paragraphs with bold and italic
words, a few Latin words and numbers among them) converted to DOCX by LibreOffice: about 120
pages with the default 92 sections, the input of the complex-script row.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore "
         "et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris nisi aliquip "
         "commodo consequat duis aute irure reprehenderit voluptate velit esse cillum fugiat nulla pariatur").split()
# Words of other scripts, so the benchmark takes the road of documents with such text: the
# main font has Greek and Cyrillic, the CJK words come from a fallback font.
OTHER = ("λόγος ἀρχή θάλασσα φιλοσοφία ημέρα "
         "слово время человек дорога книга "
         "文字 東京 中文 漢字").split()


# Arabic words, joined letters and a few with marks, so the shaper does the work it does for
# real text: contextual forms, ligatures (lam-alef) and mark positioning.
ARABIC = ("كتاب مدرسة الطالب المعلم العلم المعرفة الحياة السلام الكلمة اللغة العربية التاريخ الحضارة "
          "المدينة القرية الشمس القمر البحر الجبل الطريق الوقت اليوم الليل النهار الأرض السماء الماء "
          "الكتابة القراءة الفكر الثقافة الأدب الشعر الرواية الفلسفة الإنسان المجتمع الدولة الاقتصاد "
          "العمل الصناعة الزراعة التجارة الصحة الطب الهندسة الرياضيات الفيزياء الكيمياء الجامعة "
          "مُحَمَّد كَتَبَ ذَهَبَ قَالَ لأن إلى على في من عن مع هذا هذه ذلك التي الذي كان يكون").split()


def arabic_sentence(rng, n):
    words = []
    for _ in range(n):
        r = rng.random()
        words.append(rng.choice(WORDS) if r < 0.02 else str(rng.randint(1, 2026)) if r < 0.04 else rng.choice(ARABIC))
    return " ".join(words) + "."


def arabic(out, sections):
    rng = random.Random(7)
    html = ["<html dir='rtl' lang='ar'><head><meta charset='utf-8'><title>Arabic</title>"
            "<style>body, p, h1 { font-family: 'DejaVu Sans'; }</style></head><body dir='rtl'>"]
    for s in range(sections):
        html.append(f"<h1>الفصل {s + 1}</h1>")
        for _ in range(14):
            text = " ".join(arabic_sentence(rng, rng.randint(8, 18)) for _ in range(4)).split(" ")
            a, b = len(text) // 3, len(text) // 2
            html.append(f"<p dir='rtl'>{' '.join(text[:a])} <b>{' '.join(text[a:a + 3])}</b> {' '.join(text[a + 3:b])} "
                        f"<i>{' '.join(text[b:b + 3])}</i> {' '.join(text[b + 3:])}</p>")
    html.append("</body></html>")
    html_to_docx(html, out)


def empty(n, out):
    types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/word/document.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'officeDocument" Target="word/document.xml"/></Relationships>')
    doc = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
           '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
           + "<w:p/>" * n + "<w:sectPr/></w:body></w:document>")
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", types)
        z.writestr("_rels/.rels", rels)
        z.writestr("word/document.xml", doc)
    print(out)


def sentence(rng, n):
    words = [rng.choice(OTHER) if rng.random() < 0.04 else rng.choice(WORDS) for _ in range(n)]
    return " ".join(words).capitalize() + "."


def _moved(pattern, text, i, step):
    # Copy I's numbers moved by I * STEP; 0, "no list", stays.
    return re.sub(pattern, lambda m: f'{m.group(1)}{int(m.group(2)) + (i * step if m.group(2) != "0" else 0)}"', text)


def _grown_numbering(xml, n, step):
    """The numbering part with every definition N times, copy I's numbers moved by I * STEP."""
    first = xml.index("<w:abstractNum ")
    last_abstract = xml.rindex("</w:abstractNum>") + len("</w:abstractNum>")
    nums_end = xml.rindex("</w:num>") + len("</w:num>")
    abstracts, nums = xml[first:last_abstract], xml[last_abstract:nums_end]

    ids = r'(w:(?:abstractNumId|numId) w:val="|<w:num w:numId="|<w:abstractNum w:abstractNumId=")(\d+)"'
    return (xml[:first] + "".join(_moved(ids, abstracts, i, step) for i in range(n))
            + "".join(_moved(ids, nums, i, step) for i in range(n)) + xml[nums_end:])


def repeat(n, src, out, grow=False):
    with zipfile.ZipFile(src) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    numbering = next((d.decode("utf-8") for i, d in parts if i.filename == "word/numbering.xml"), "")
    step = 1 + max((int(v) for v in re.findall(r'(?:abstractNumId|numId)(?: w:val)?="(\d+)"', numbering)), default=0)
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in parts:
            if info.filename == "word/document.xml":
                xml = data.decode("utf-8")
                begin = xml.index(">", xml.index("<w:body")) + 1
                end = xml.rindex("<w:sectPr", begin, xml.rindex("</w:body>"))
                body = xml[begin:end]
                if grow:
                    body = "".join(_moved(r'(<w:numId w:val=")(\d+)"', body, i, step) for i in range(n))
                else:
                    body = body * n
                xml = xml[:begin] + body + xml[end:]
                data = xml.encode("utf-8")
            elif grow and info.filename == "word/numbering.xml":
                data = _grown_numbering(data.decode("utf-8"), n, step).encode("utf-8")
            z.writestr(info, data)
    os.replace(tmp, out)
    print(out)


def soffice(work, src, to, outdir):
    env = dict(os.environ, HOME=os.path.join(work, "home"))
    subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless", "--norestore",
                    "--convert-to", to, "--outdir", outdir, src],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)


def html_to_docx(lines, out):
    """The HTML page of LINES saved as DOCX by LibreOffice."""
    work = tempfile.mkdtemp(prefix="wl_docx_bench_")
    try:
        src = os.path.join(work, "bench.html")
        with open(src, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        soffice(work, src, "docx:MS Word 2007 XML", work)
        shutil.move(os.path.join(work, "bench.docx"), out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(out)


def formats(src):
    src = os.path.abspath(src)
    work = tempfile.mkdtemp(prefix="wl_docx_bench_")
    try:
        for to in ("odt", "rtf", "doc:MS Word 97", "html:HTML (StarWriter)"):
            soffice(work, src, to, os.path.dirname(src))
            print(os.path.splitext(src)[0] + "." + to.split(":")[0])
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--formats":
        return formats(sys.argv[2])
    if len(sys.argv) in (3, 4) and sys.argv[1] == "--arabic":
        return arabic(os.path.abspath(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) == 4 else 92)
    if len(sys.argv) == 4 and sys.argv[1] == "--empty":
        return empty(int(sys.argv[2]), os.path.abspath(sys.argv[3]))
    if len(sys.argv) == 5 and sys.argv[1] == "--grow":
        return repeat(int(sys.argv[2]), sys.argv[3], os.path.abspath(sys.argv[4]), grow=True)
    if len(sys.argv) == 5 and sys.argv[1] == "--repeat":
        return repeat(int(sys.argv[2]), sys.argv[3], os.path.abspath(sys.argv[4]))
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    blocks = int(sys.argv[2]) if len(sys.argv) == 3 else 100
    out = os.path.abspath(sys.argv[1])
    rng = random.Random(42)
    html = ["<html><head><meta charset='utf-8'><title>Benchmark</title></head><body>"]
    for s in range(blocks):
        html.append(f"<div id='Section{s}'><multicol cols='2'>")
        html.append(f"<h1>Section {s + 1}</h1>")
        for p in range(17):
            text = " ".join(sentence(rng, rng.randint(8, 20)) for _ in range(4))
            html.append(f"<p>{text[:40]}<b>{text[40:80]}</b><i>{text[80:120]}</i>{text[120:]}</p>")
        html.append("<ul>" + "".join(f"<li>{sentence(rng, 6)}</li>" for _ in range(4)) + "</ul>")
        html.append("</multicol></div>")
        if s % 3 == 0:
            rows = "".join("<tr>" + "".join(f"<td>{sentence(rng, 3)}</td>" for _ in range(4)) + "</tr>"
                           for _ in range(6))
            html.append(f"<table border='1' width='100%'>{rows}</table>")
        html.append(f"<p>{sentence(rng, 30)}</p>")
    html.append("</body></html>")
    html_to_docx(html, out)


if __name__ == "__main__":
    main()
