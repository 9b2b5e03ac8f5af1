#include "platform/QMVError.h"

namespace qmv {

EQMVError::EQMVError(UString message) : FMessage(std::move(message)), FUtf8(ToUtf8(FMessage)) {}
EQMVError::EQMVError(const char* utf8Message) : FMessage(U8(utf8Message)), FUtf8(utf8Message) {}
EQMVError::EQMVError(const std::string& utf8Message) : FMessage(U8(utf8Message)), FUtf8(utf8Message) {}
EQMVError::EQMVError(TQMVErrorKind kind, UString message, int systemError)
    : FMessage(std::move(message)), FUtf8(ToUtf8(FMessage)), FKind(kind), FSystemError(systemError) {}
EQMVError::EQMVError(TQMVErrorKind kind, const std::string& utf8Message, int systemError)
    : FMessage(U8(utf8Message)), FUtf8(utf8Message), FKind(kind), FSystemError(systemError) {}
EQMVError::EQMVError(TQMVErrorKind kind, const char* utf8Message, int systemError)
    : FMessage(U8(utf8Message)), FUtf8(utf8Message), FKind(kind), FSystemError(systemError) {}

}  // namespace qmv
