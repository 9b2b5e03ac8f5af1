#pragma once
// A small barcode reader for the tests: decodes module strings of the default
// widths (1 to 4 modules) back to their data, from pattern tables written in
// the published standards' own notation, independent of the encoder's tables.
// Every decoder returns false when the symbol is malformed.

#include <string>
#include <vector>

#include "platform/text/QMVString.h"

namespace bctest {

// The module string as bits, one a module: 1 for a bar (full or half), 0 for a space.
std::string Bits(const qmv::UString& modules);

struct Run {
  bool bar;
  int width;  // in modules
};
// Runs of equal colour, adjacent bars merged.
std::vector<Run> Runs(const qmv::UString& modules);

// The modulo-10 (EAN/UPC/GS1) check digit, computed from the left.
int Mod10(const std::string& digits);

// EAN-13, EAN-8 and UPC-A: all digits including the check digit, which is verified.
bool DecodeEan13(const qmv::UString& modules, std::string& digits);
bool DecodeEan8(const qmv::UString& modules, std::string& digits);
bool DecodeUpcA(const qmv::UString& modules, std::string& digits);
// UPC-E: the six digits, and the number system and check digit the parity shows.
bool DecodeUpcE(const qmv::UString& modules, std::string& six, int& numberSystem, int& check);
// The UPC-A number (11 digits) six UPC-E digits stand for.
std::string ExpandUpcE(int numberSystem, const std::string& six);

// Code 128: the symbol values between start and check (start and check
// verified), and the start value.
bool DecodeCode128(const qmv::UString& modules, std::vector<int>& values, int& start);
// Code 39: the characters between the '*'s, the check character included.
bool DecodeCode39(const qmv::UString& modules, std::string& text);
// Code 93: the data characters, C and K verified and dropped; shifts as '[', ']', '{', '}'.
bool DecodeCode93(const qmv::UString& modules, std::string& text);
// Interleaved 2 of 5 digits.
bool DecodeInterleaved(const qmv::UString& modules, std::string& digits);
// Codabar characters between the start and stop characters.
bool DecodeCodabar(const qmv::UString& modules, std::string& text, char& start, char& stop);

}  // namespace bctest
