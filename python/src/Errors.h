#pragma once
// The exceptions of the Python module and the one place that turns the
// library's errors into them, by the error's kind.

#include <pybind11/pybind11.h>

#include <new>
#include <optional>
#include <string>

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

// Runs AWork without the GIL and turns what it raises into Python exceptions.
template <typename F>
void Unlocked(bool ALoading, F&& AWork) {
  std::optional<qmv::EQMVError> error;
  std::string other;
  bool failed = false, noMemory = false;
  {
    pybind11::gil_scoped_release release;
    try {
      AWork();
    } catch (const qmv::EQMVError& e) {
      error.emplace(e);
    } catch (const std::bad_alloc&) {
      noMemory = true;
    } catch (const std::exception& e) {
      other = e.what();
      failed = true;
    }
  }
  if (error) Raise(*error, ALoading);
  if (noMemory) {
    PyErr_NoMemory();
    throw pybind11::error_already_set();
  }
  if (failed) RaiseError(other);
}

}  // namespace wordloom::python
