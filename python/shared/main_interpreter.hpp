// main_interpreter.hpp - whether the running interpreter is the main one.
//
// Both extensions (tamvex, tamvex_numpy._core) load in the main interpreter
// only and refuse a subinterpreter with CPython's own ImportError text; this
// is their one test of it.  Python 3.8 has only the private spelling of the
// current interpreter's state.
#ifndef TAMVEX_PYTHON_MAIN_INTERPRETER_HPP
#define TAMVEX_PYTHON_MAIN_INTERPRETER_HPP

#include <Python.h>

namespace tamvex_python {

inline bool in_main_interpreter()
{
#if PY_VERSION_HEX < 0x03090000
    return _PyInterpreterState_Get() == PyInterpreterState_Main();
#else
    return PyInterpreterState_Get() == PyInterpreterState_Main();
#endif
}

}  // namespace tamvex_python

#endif
