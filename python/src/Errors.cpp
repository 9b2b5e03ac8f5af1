/*
 * Makes the module's exception types and raises them. AddExceptions fills four type pointers when
 * the module loads; the raise functions read them, so it must run first. Raise picks a type by the
 * error's kind and, like the two plain raisers, ends by setting the Python error and throwing
 * error_already_set, so none of them returns.
 */
#include "python/src/Errors.h"

namespace py = pybind11;

namespace wordloom::python {

namespace {

// Owned by the module for the life of the interpreter.
PyObject* gError = nullptr;
PyObject* gFormatError = nullptr;
PyObject* gPasswordError = nullptr;
PyObject* gLimitError = nullptr;

PyObject* NewException(py::module_& AModule, const char* AName, PyObject* ABase, const char* ADoc) {
  const std::string full = std::string("wordloom.") + AName;
  PyObject* type = PyErr_NewExceptionWithDoc(full.c_str(), ADoc, ABase, nullptr);
  if (!type) throw py::error_already_set();
  // Borrowing adds a reference for the attribute; the one the call above returned stays with the
  // caller's pointer, so the type outlives a deleted attribute.
  AModule.attr(AName) = py::reinterpret_borrow<py::object>(type);
  return type;
}

[[noreturn]] void RaiseAs(PyObject* AType, const std::string& AMessage) {
  PyErr_SetString(AType, AMessage.c_str());
  throw py::error_already_set();
}

}  // namespace

void AddExceptions(py::module_& AModule) {
  // Error comes first: it is the base passed to the other three, and a null base would make them
  // plain Exception subclasses that "except Error" misses.
  gError = NewException(AModule, "Error", PyExc_Exception, "Any error of the library that is not an OSError.");
  gFormatError = NewException(AModule, "FormatError", gError,
                              "A damaged file, or one of no format the library reads; the message names the "
                              "reader's finding and, where it has one, its place.");
  gPasswordError = NewException(AModule, "PasswordError", gError,
                                "A password-protected document opened without its password or with a wrong one.");
  gLimitError = NewException(AModule, "LimitError", gError,
                             "Input past a bound the readers keep (size, nesting, count).");
}

void Raise(const qmv::EQMVError& AError, bool ALoading) {
  switch (AError.Kind()) {
    case qmv::ekPassword: RaiseAs(gPasswordError, AError.what());
    case qmv::ekLimit: RaiseAs(gLimitError, AError.what());
    case qmv::ekFormat: RaiseAs(gFormatError, AError.what());
    case qmv::ekFile:
      if (AError.SystemError() != 0) {
        // OSError(errno, text) picks the subclass of the errno, as open() does.
        py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(AError.SystemError(), AError.what());
        // The call may give a subclass, for errno 2 a FileNotFoundError, so the type is taken from
        // the object made.
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
        throw py::error_already_set();
      }
      RaiseAs(PyExc_OSError, AError.what());
    case qmv::ekGeneral: break;
  }
  RaiseAs(ALoading ? gFormatError : gError, AError.what());
}

void RaiseError(const std::string& AMessage) { RaiseAs(gError, AMessage); }

void RaiseFormatError(const std::string& AMessage) { RaiseAs(gFormatError, AMessage); }

}  // namespace wordloom::python
