#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/barcode/QMVBarcode.h"
#include "platform/QMVError.h"
#include "tests/foundation/barcode/BarcodeDecode.h"

using namespace qmv;

namespace {

std::string S(const UString& s) { return ToUtf8(s); }

struct Encoded {
  UString modules;
  bool valid;
  UString text, textCS;
  int width;
};

Encoded Encode(TQMVBarcodeType type, const std::string& text, bool checksum = true,
               TfrxCheckSumMethod method = csmModulo10) {
  TQMVBarcode b;
  b.SetType_(type);
  b.SetText(U8(text));
  b.SetChecksum(checksum);
  b.SetCheckSumMethod(method);
  Encoded e;
  e.modules = b.MakeData();
  e.valid = b.Valid();
  e.text = b.GetText();
  e.textCS = b.GetTextCS();
  TQMVBarcode again;
  again.Assign(b);
  e.width = again.Width();
  return e;
}

// The Code 128 values as text: set B characters, set C pairs, FNC1 as its marker.
std::string Code128Text(const std::vector<int>& values, int start) {
  std::string s;
  for (int v : values) {
    if (v == 102) s += "&FNC1;";
    else if (start == 105) s += std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    else s.push_back(static_cast<char>(' ' + v));
  }
  return s;
}

// Decodes a module string of the given type back to its data; "" when it
// cannot be read. The check character of Code 39 stays in the result.
std::string Decode(TQMVBarcodeType type, const UString& m) {
  std::string out;
  switch (type) {
    case abctEAN13: return bctest::DecodeEan13(m, out) ? out : "";
    case abctEAN8: return bctest::DecodeEan8(m, out) ? out : "";
    case abctUPC_A: return bctest::DecodeUpcA(m, out) ? out : "";
    case abctUPC_E0:
    case abctUPC_E1: {
      int ns = -1, check = -1;
      if (!bctest::DecodeUpcE(m, out, ns, check) || ns != (type == abctUPC_E1 ? 1 : 0)) return "";
      // The parity must carry the check digit of the expanded UPC-A number.
      if (bctest::Mod10(bctest::ExpandUpcE(ns, out)) != check) return "";
      return out + static_cast<char>('0' + check);
    }
    case abct128A:
    case abct128B:
    case abct128C:
    case abctEAN128A:
    case abctEAN128B:
    case abctEAN128C: {
      std::vector<int> values;
      int start = 0;
      if (!bctest::DecodeCode128(m, values, start)) return "";
      const int expectStart = (type == abct128C || type == abctEAN128C) ? 105
                              : (type == abct128A || type == abctEAN128A) ? 103 : 104;
      if (start != expectStart) return "";
      return Code128Text(values, start);
    }
    case abct39:
    case abct39Extended: return bctest::DecodeCode39(m, out) ? out : "";
    case abct93:
    case abct93Extended: return bctest::DecodeCode93(m, out) ? out : "";
    case abct2_5_interleaved: return bctest::DecodeInterleaved(m, out) ? out : "";
    case abctCodabar: {
      char start = 0, stop = 0;
      if (!bctest::DecodeCodabar(m, out, start, stop) || start != 'A' || stop != 'B') return "";
      return out;
    }
    default: return "";
  }
}

}  // namespace

TEST(Barcode, TypeByName) {
  struct Case {
    const char16_t* name;
    TQMVBarcodeType type;
  } cases[] = {
      {u"ean13", abctEAN13},   {u"EAN13", abctEAN13},       {u"qr", abctQR},
      {u"EAN-13", abctUnknown}, {u"unknown", abctUnknown},  {u"", abctUnknown},
      {u"Codebar", abctCodabar}, {u"code128b", abct128B},   {u"UPC_A", abctUPC_A},
      {u"code39_extended", abct39Extended},
  };
  for (const Case& c : cases) EXPECT_EQ(QMVBarcodeTypeByName(c.name), c.type) << S(c.name);
  for (int t = 1; t < QMVBarcodeTypeCount; ++t)
    EXPECT_EQ(QMVBarcodeTypeByName(QMVBarcodeNames[t].Name), t);
  EXPECT_EQ(QMVBarcodeTextWidthAdjust[abct128C], 0.75);
  EXPECT_EQ(QMVBarcodeTextWidthAdjust[abctEAN128A], 0.4);
}

// Published examples: data, validity, the printed text, the width in modules,
// and what a reader gets back from the bars.
TEST(Barcode, PublishedSymbols) {
  struct Case {
    TQMVBarcodeType type;
    const char* text;
    bool checksum;
    bool valid;
    const char* textCS;  // nullptr: not checked
    int width;           // 0: not checked
    const char* decoded;
  } cases[] = {
      {abctEAN13, "400638133393", true, true, "4006381333931", 95, "4006381333931"},
      {abctEAN13, "  590123412345 ", true, true, "5901234123457", 95, "5901234123457"},
      {abctEAN8, "9638507", true, true, "96385074", 67, "96385074"},
      {abctEAN8, "5512345", true, true, "55123457", 67, "55123457"},
      {abctUPC_A, "03600029145", true, true, "036000291452", 95, "036000291452"},
      // UPC-E 0 425261 4 stands for UPC-A 0 42100 00526 4.
      {abctUPC_E0, "425261", true, true, "4252614", 51, "4252614"},
      {abctUPC_E0, "123456", true, true, "1234565", 51, "1234565"},
      {abctUPC_E1, "654321", true, true, nullptr, 51, nullptr},
      // Code 128 check symbols of published examples (value in the comment).
      {abct128A, "ABCDEF", true, true, "ABCDEF", 0, "ABCDEF"},     // 42
      {abct128B, "abcdef", true, true, "abcdef", 0, "abcdef"},     // 97
      {abct128C, "345678", true, true, "345678", 0, "345678"},     // 73
      {abct128A, "PJJ123C", true, true, nullptr, 0, "PJJ123C"},    // 54
      {abct128B, "A", true, true, "A", 46, "A"},
      {abct128B, "Wikipedia", true, true, nullptr, 0, "Wikipedia"},
      {abctEAN128C, "0112345678901231", false, true, nullptr, 0, "&FNC1;0112345678901231"},
      {abctEAN128C, "101234&FNC1;2112", false, true, nullptr, 0, "&FNC1;101234&FNC1;2112"},
      // Code 39 with its modulo-43 character: 'A' is value 10 and its own check.
      {abct39, "A", true, true, "A", 0, "AA"},
      {abct39, "CODE 39", true, true, nullptr, 0, "CODE 39R"},
      {abct39, "WIKIPEDIA", false, true, nullptr, 0, "WIKIPEDIA"},
      {abct39Extended, "a-B.", false, true, "a-B.", 0, "+A/MB/N"},
      // Code 93 with C and K ("TEST93" gets "+6").
      {abct93, "TEST93", true, true, nullptr, 0, "TEST93"},
      {abct93Extended, "a$\x7f", true, true, nullptr, 0, "}A{D]T"},
      {abct2_5_interleaved, "1234", true, true, "1234", 0, "1234"},
      {abct2_5_interleaved, "123", true, true, "1236", 0, "1236"},
      {abctCodabar, "40156", true, true, nullptr, 0, "40156"},
      {abctCodabar, "1-$:/.+A", true, true, nullptr, 0, "1-$:/.+A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(QMVBarcodeNames[c.type].Name) + " " + c.text);
    const Encoded e = Encode(c.type, c.text, c.checksum);
    EXPECT_EQ(e.valid, c.valid);
    if (c.textCS) {
      EXPECT_EQ(S(e.textCS), c.textCS);
    }
    if (c.width) {
      EXPECT_EQ(e.width, c.width);
    }
    if (c.decoded) {
      EXPECT_EQ(Decode(c.type, e.modules), c.decoded);
    }
  }
}

TEST(Barcode, CheckSymbolsOfPublishedExamples) {
  struct Case {
    TQMVBarcodeType type;
    const char* text;
    int check;
  } cases[] = {{abct128A, "ABCDEF", 42}, {abct128B, "abcdef", 97}, {abct128C, "345678", 73}, {abct128A, "PJJ123C", 54}};
  for (const Case& c : cases) {
    const Encoded e = Encode(c.type, c.text);
    const std::vector<bctest::Run> runs = bctest::Runs(e.modules);
    std::string checkWidths;
    for (size_t i = runs.size() - 13; i < runs.size() - 7; ++i) checkWidths.push_back(static_cast<char>('0' + runs[i].width));
    // The symbol before the stop, by its widths.
    TQMVBarcode probe;
    probe.SetType_(abct128C);
    probe.SetText(U8(std::string{static_cast<char>('0' + c.check / 10), static_cast<char>('0' + c.check % 10)}));
    const std::vector<bctest::Run> probeRuns = bctest::Runs(probe.MakeData());
    std::string expected;
    for (size_t i = 6; i < 12; ++i) expected.push_back(static_cast<char>('0' + probeRuns[i].width));
    EXPECT_EQ(checkWidths, expected) << c.text;
  }
}

TEST(Barcode, Code93CheckCharacters) {
  // "TEST93" carries the check characters '+' and '6': the symbol equals the
  // first symbols of "TEST93+6" up to its own check characters.
  const Encoded plain = Encode(abct93, "TEST93");
  const Encoded withChecks = Encode(abct93, "TEST93+6");
  ASSERT_TRUE(plain.valid && withChecks.valid);
  const size_t upToChecks = 6 + 8 * 6;
  EXPECT_EQ(plain.modules.substr(0, upToChecks), withChecks.modules.substr(0, upToChecks));
}

TEST(Barcode, ModuleStrings) {
  struct Case {
    TQMVBarcodeType type;
    const char* text;
    const char* modules;
  } cases[] = {
      {abctMSI, "1234", "60" "51515160" "51516051" "51516060" "51605151" "51605151" "515"},
      {abctPostNet, "0", "51" "5151A1A1A1" "5"},
      {abct2_5_industrial, "0", "55055050" "5050606050" "55050550"},
      {abct2_5_matrix, "0", "705050" "50615" "0" "70505"},
  };
  // Code 39 of "0" without a check character: '*', '0', '*'.
  Encoded code39 = Encode(abct39, "0", false);
  EXPECT_EQ(S(code39.modules), "515060605" "0" "505160605" "0" "515060605");
  for (const Case& c : cases) {
    const Encoded e = Encode(c.type, c.text);
    EXPECT_TRUE(e.valid) << c.text;
    EXPECT_EQ(S(e.modules), c.modules) << S(QMVBarcodeNames[c.type].Name) << " " << c.text;
  }
}

TEST(Barcode, MsiCheckDigitCountsFromTheRight) {
  // Published MSI modulo-10 examples; odd lengths show the positions are counted from the right.
  struct Case {
    const char* text;
    int check;
  } cases[] = {{"1234", 4}, {"82345", 0}, {"12345", 5}, {"1234567", 4}, {"57635790125", 4}};
  for (const Case& c : cases) {
    const Encoded e = Encode(abctMSI, c.text);
    ASSERT_TRUE(e.valid);
    // The check digit's four bits stand before the stop "515".
    const UString bits = e.modules.substr(e.modules.size() - 3 - 8, 8);
    int d = 0;
    for (size_t i = 0; i < 8; i += 2) d = d * 2 + (bits.substr(i, 2) == u"60" ? 1 : 0);
    EXPECT_EQ(d, c.check) << c.text;
  }
}

TEST(Barcode, AddOns) {
  struct Case {
    TQMVBarcodeType type;
    const char* text;
    bool valid;
    const char* parity;  // set per digit: 'A' odd, 'B' even
  } cases[] = {
      {abctUPC_Supp2, "1", false, ""},      {abctUPC_Supp2, "12", true, "AA"}, {abctUPC_Supp2, "15", true, "BB"},
      {abctUPC_Supp2, "13", true, "AB"},    {abctUPC_Supp2, "14", true, "BA"}, {abctUPC_Supp5, "52495", true, "BABAA"},
      {abctUPC_Supp5, "1234", false, ""},
  };
  for (const Case& c : cases) {
    const Encoded e = Encode(c.type, c.text);
    EXPECT_EQ(e.valid, c.valid) << c.text;
    if (!c.valid) {
      EXPECT_TRUE(e.modules.empty());
      continue;
    }
    // Start "1011", then a seven-module digit and "01" each.
    const std::string bits = bctest::Bits(e.modules);
    ASSERT_EQ(bits.compare(0, 4, "1011"), 0);
    std::string parity;
    for (size_t i = 0; i < std::string(c.text).size(); ++i) {
      const std::string code = bits.substr(4 + 9 * i, 7);
      // Odd parity (set A) codes have an odd number of bar modules.
      int ones = 0;
      for (char b : code) ones += b == '1';
      parity.push_back(ones % 2 == 1 ? 'A' : 'B');
    }
    EXPECT_EQ(parity, c.parity) << c.text;
  }
}

// The faults: data a symbology cannot carry is never encoded as something
// else, the caller's text is never changed, and nothing reads past the data.
TEST(Barcode, DataThatCannotBeEncodedIsNotValid) {
  struct Case {
    TQMVBarcodeType type;
    const char* text;
    bool checksum;
    TfrxCheckSumMethod method;
  } cases[] = {
      {abct2_5_interleaved, "123", false, csmModulo10},  // odd length: the last digit has no partner
      {abct2_5_interleaved, "123", true, csmNone},
      {abct128A, "abc", true, csmModulo10},               // set A has no lower case
      {abct128A, "A\tB", true, csmModulo10},              // nor control characters
      {abct128B, "caf\xc3\xa9", true, csmModulo10},       // nor does set B carry non-ASCII
      {abct128C, "12AB", true, csmModulo10},              // set C: digit pairs only
      {abct128C, "1&FNC1;23", true, csmModulo10},         // a pair split by a marker
      {abct128C, "123", true, csmModulo10},               // an odd digit has no pair
      {abctEAN128C, "10123&FNC1;2112", false, csmModulo10},
      {abctEAN128C, "0100614141999996", true, csmModulo10},  // 16 digits and the GS1 digit
      {abctEAN128A, "01abc", false, csmModulo10},         // GS1-128 over set A
      {abctEAN128B, "10AB12", true, csmModulo10},         // no GS1 check digit over letters
      {abctEAN13, "400638133393", false, csmModulo10},    // no check digit to encode
      {abctEAN13, "400638133393", true, csmNone},
      {abctEAN8, "9638507", false, csmModulo10},
      {abctUPC_A, "03600029145", true, csmNone},
      {abctUPC_E0, "425261", false, csmModulo10},
      {abctEAN13, "40063813339", true, csmModulo10},      // 11 digits
      {abctEAN13, "4006381333931", true, csmModulo10},    // 13 digits
      {abctEAN13, "40063813339X", true, csmModulo10},
      {abctCodabar, "12*34", true, csmModulo10},          // outside the 20 characters
      {abctCodabar, "\xe2\x82\xac", true, csmModulo10},
      {abct39, "abc", true, csmModulo10},                 // lower case is not Code 39
      {abct39, "A*B", true, csmModulo10},                 // '*' is start/stop only
      {abct39Extended, "\xc3\xa9", true, csmModulo10},    // above 127
      {abct93, "test", true, csmModulo10},
      {abct93Extended, "\xc3\xa9", true, csmModulo10},
      {abctMSI, "", true, csmModulo10},                   // nothing to encode
      {abct39, "", true, csmModulo10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(QMVBarcodeNames[c.type].Name) + " '" + c.text + "'");
    const Encoded e = Encode(c.type, c.text, c.checksum, c.method);
    EXPECT_FALSE(e.valid);
    EXPECT_TRUE(e.modules.empty());
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(S(e.text), c.text);
  }
}

TEST(Barcode, DataLengthIsBounded) {
  TQMVBarcode b;
  b.SetType_(abct128C);
  b.SetText(UString(QMVBarcodeMaxText, u'7'));
  EXPECT_FALSE(b.MakeData().empty());
  EXPECT_TRUE(b.Valid());
  b.SetText(UString(QMVBarcodeMaxText + 2, u'7'));
  EXPECT_TRUE(b.MakeData().empty());
  EXPECT_FALSE(b.Valid());
}

TEST(Barcode, RepeatedEncodingGivesTheSameSymbol) {
  // EAN-128 appends its GS1 digit to the printed text, never to Text itself.
  TQMVBarcode b;
  b.SetType_(abctEAN128C);
  b.SetText(u"010061414199999");
  const UString first = b.MakeData();
  const UString second = b.MakeData();
  EXPECT_TRUE(b.Valid());
  EXPECT_EQ(first, second);
  EXPECT_EQ(b.GetText(), u"010061414199999");
  const std::string withDigit = "010061414199999" + std::to_string(bctest::Mod10("010061414199999"));
  EXPECT_EQ(S(b.GetTextCS()), withDigit);
  EXPECT_EQ(Decode(abctEAN128C, first), "&FNC1;" + withDigit);
}

TEST(Barcode, InvalidTextAfterAValidOneIsNotValid) {
  TQMVBarcode b;
  b.SetText(u"400638133393");
  EXPECT_FALSE(b.MakeData().empty());
  EXPECT_TRUE(b.Valid());
  b.SetText(u"40063813339X");
  EXPECT_TRUE(b.MakeData().empty());
  EXPECT_FALSE(b.Valid());
}

TEST(Barcode, RatioAndWidths) {
  struct Case {
    TQMVBarcodeType type;
    const char* text;
    double ratio, after;
  } cases[] = {
      {abct39, "A", 1.5, 2.0}, {abct2_5_matrix, "1", 5.0, 3.0}, {abct2_5_matrix, "1", 2.1, 2.25},
      {abct128B, "A", 5.0, 5.0}, {abctEAN13, "400638133393", 3.0, 3.0},
  };
  for (const Case& c : cases) {
    TQMVBarcode b;
    b.SetType_(c.type);
    b.SetText(U8(c.text));
    b.SetRatio(c.ratio);
    b.MakeData();
    EXPECT_DOUBLE_EQ(b.GetRatio(), c.after);
  }
  // Module-based symbologies keep their 1-4 module widths whatever the ratio.
  TQMVBarcode ean;
  ean.SetText(u"400638133393");
  ean.SetRatio(3.0);
  EXPECT_EQ(ean.Width(), 95);
  TQMVBarcode code128;
  code128.SetType_(abct128B);
  code128.SetText(u"A");
  code128.SetRatio(5.0);
  code128.SetModul(2);
  EXPECT_EQ(code128.Width(), 92);
  // A wide Code 39 element is Modul x Ratio.
  TQMVBarcode code39;
  code39.SetType_(abct39);
  code39.SetText(u"A");
  code39.SetChecksum(false);
  code39.SetRatio(3.0);
  EXPECT_EQ(code39.Width(), 3 * (6 * 1 + 3 * 3) + 2);
  // Widths that do not fit the element bytes, or a ratio that is not a number, give no symbol.
  for (int modul : {0, -3, 32, 1000}) {
    TQMVBarcode b;
    b.SetText(u"400638133393");
    b.SetModul(modul);
    EXPECT_TRUE(b.MakeData().empty()) << modul;
    EXPECT_FALSE(b.Valid());
  }
  TQMVBarcode nan;
  nan.SetType_(abctMSI);
  nan.SetText(u"12");
  nan.SetRatio(std::nan(""));
  EXPECT_TRUE(nan.MakeData().empty());
  EXPECT_FALSE(nan.Valid());
}

TEST(Barcode, DoLines) {
  TQMVBarcode b;
  std::vector<int32_t> lines;
  b.DoLines(u"5", lines);
  EXPECT_EQ(lines, (std::vector<int32_t>{255, 0}));
  b.DoLines(u"A1", lines);
  EXPECT_EQ(lines, (std::vector<int32_t>{127, 0, 0, 0}));
  b.DoLines(u"", lines);
  EXPECT_EQ(lines, (std::vector<int32_t>{0}));
  b.DoLines(u"8", lines);
  EXPECT_EQ(lines.size(), 5u);
  try {
    b.DoLines(u"54", lines);
    FAIL() << "no exception";
  } catch (const EQMVError& e) {
    EXPECT_EQ(S(e.Message()), "TQMVBarcode: internal Error");
  }
}

TEST(Barcode, RefusedTypes) {
  for (TQMVBarcodeType t : {abctQR, abctUnknown}) {
    TQMVBarcode b;
    b.SetType_(t);
    b.SetText(u"123");
    try {
      b.MakeData();
      FAIL() << "no exception";
    } catch (const EQMVError& e) {
      EXPECT_EQ(S(e.Message()), "TQMVBarcode: wrong BarcodeType");
    }
  }
}

TEST(Barcode, AssignCopiesSettingsNotResults) {
  TQMVBarcode a;
  a.SetType_(abct39);
  a.SetText(u"AB");
  a.SetModul(2);
  a.SetRatio(2.5);
  a.SetChecksum(false);
  a.SetCheckSumMethod(csmNone);
  a.MakeData();
  TQMVBarcode b;
  b.Assign(a);
  EXPECT_EQ(b.GetType_(), abct39);
  EXPECT_EQ(b.GetText(), u"AB");
  EXPECT_EQ(b.GetModul(), 2);
  EXPECT_EQ(b.GetRatio(), 2.5);
  EXPECT_FALSE(b.GetChecksum());
  EXPECT_EQ(b.GetCheckSumMethod(), csmNone);
  EXPECT_FALSE(b.Valid());
  EXPECT_EQ(b.MakeData(), a.MakeData());
}

// Random data of every type: the encoder never misbehaves (the suite runs
// under the sanitizers), a valid symbol decodes back to its data, and the
// pixel columns add up to the width.
TEST(Barcode, RandomDataRoundTrips) {
  std::mt19937 rng(20240611);
  const std::u16string pool = u"0123456789012345678901234567890123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcz -.$/+%*:&FNC1;[]{}\t\r\x7f\u00e9\u20ac\xd800";
  int decoded = 0;
  for (int round = 0; round < 6000; ++round) {
    const auto type = static_cast<TQMVBarcodeType>(1 + rng() % (QMVBarcodeTypeCount - 2));
    UString text;
    const int len = static_cast<int>(rng() % 24);
    const bool digitsOnly = rng() % 2 == 0;
    for (int i = 0; i < len; ++i) text.push_back(digitsOnly ? static_cast<char16_t>(u'0' + rng() % 10) : pool[rng() % pool.size()]);
    TQMVBarcode b;
    b.SetType_(type);
    b.SetText(text);
    const bool defaults = rng() % 4 != 0;
    if (!defaults) {
      b.SetChecksum(rng() % 2 == 0);
      b.SetCheckSumMethod(rng() % 2 ? csmModulo10 : csmNone);
      b.SetModul(static_cast<int>(rng() % 40) - 3);
      const double ratios[] = {-1.0, 0.0, 1.0, 2.5, 3.7, 40.0, 1e300, std::nan("")};
      b.SetRatio(ratios[rng() % 8]);
    }
    const UString modules = b.MakeData();
    SCOPED_TRACE(S(QMVBarcodeNames[type].Name) + " '" + S(text) + "'");
    if (!b.Valid()) {
      EXPECT_TRUE(modules.empty());
      continue;
    }
    std::vector<int32_t> lines;
    b.DoLines(modules, lines);
    EXPECT_EQ(static_cast<int>(lines.size()) - 1, b.Width());
    if (!defaults) continue;
    const std::string got = Decode(type, modules);
    std::string want = S(b.GetTextCS());
    switch (type) {
      case abctEAN128A:
      case abctEAN128B:
      case abctEAN128C: want = "&FNC1;" + want; break;
      case abct39: {
        // The modulo-43 character follows the data.
        const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
        int sum = 0;
        for (char c : want) sum += static_cast<int>(chars.find(c));
        want.push_back(chars[sum % 43]);
        break;
      }
      case abct39Extended:
      case abct93Extended:
      case abct2_5_industrial:
      case abct2_5_matrix:
      case abctMSI:
      case abctPostNet:
      case abctUPC_Supp2:
      case abctUPC_Supp5: continue;  // covered by the module-string cases
      default: break;
    }
    EXPECT_EQ(got, want);
    ++decoded;
  }
  EXPECT_GT(decoded, 500);
}
