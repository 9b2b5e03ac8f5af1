#pragma once
// The exceptions of the Python module and the one place that turns the
// library's errors into them, by the error's kind.

#include <pybind11/pybind11.h>

#include "platform/QMVError.h"

namespace wordloom::python {

// Makes wordloom.Error and its subclasses FormatError, PasswordError and
// LimitError as attributes of AModule.
void AddExceptions(pybind11::module_& AModule);

// Sets the Python exception AError stands for and throws
// error_already_set: a password error is PasswordError, a passed bound
// LimitError, a file that cannot be opened or written OSError (with its
// errno, so FileNotFoundError and the like), damaged input FormatError.
// ALoading: an error of no particular kind comes from a reader, so it is a
// FormatError too; otherwise it is an Error. Needs the GIL.
[[noreturn]] void Raise(const qmv::EQMVError& AError, bool ALoading);
// wordloom.Error with AMessage.
[[noreturn]] void RaiseError(const std::string& AMessage);
// wordloom.FormatError with AMessage.
[[noreturn]] void RaiseFormatError(const std::string& AMessage);

}  // namespace wordloom::python
