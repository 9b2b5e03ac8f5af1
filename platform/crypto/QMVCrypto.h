#pragma once
// Digests, the RC4 stream cipher and random bytes for the formats that need
// them. The digests but MD5 come from OpenSSL's libcrypto; RC4 is ours,
// since OpenSSL 3 keeps it in its legacy provider, and so is MD5, which
// every PDF needs (QMVMd5.cpp); random bytes come from the kernel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qmv {

using TMD5Digest = std::array<uint8_t, 16>;

// Incremental MD5.
class TQMVMD5 {
 public:
  TQMVMD5();
  ~TQMVMD5();
  TQMVMD5(const TQMVMD5&) = delete;
  TQMVMD5& operator=(const TQMVMD5&) = delete;
  void Update(const void* P, size_t Len);
  TMD5Digest Final();  // once

 private:
  void Compress(const uint8_t* P);  // one 64-byte block
  uint32_t FState[4];
  uint64_t FLength = 0;  // bytes so far
  uint8_t FBlock[64] = {};
  size_t FUsed = 0;  // bytes of FBlock waiting
};
TMD5Digest QMVMD5(const void* P, size_t Len);

// RC4 keyed once; Encrypt continues the key stream.
class TQMVRC4 {
 public:
  TQMVRC4(const void* Key, size_t KeyLen);
  ~TQMVRC4();
  void Encrypt(const void* In, void* Out, size_t Len);

 private:
  uint8_t S[256];
  uint8_t I = 0, J = 0;
};

// Cryptographically strong random bytes; raises EQMVError when the system has none.
void QMVRandomBytes(void* P, size_t Len);
// Wipes memory the compiler may not optimise away.
void QMVCleanse(void* P, size_t Len);
inline void QMVCleanse(std::string& S) { QMVCleanse(S.data(), S.size()); }

}  // namespace qmv
