"""Plain Python code (no ctypes) that once ended the interpreter or corrupted
its heap: changing the class of an instance, pickling with protocols 0 and 1,
importing the module in a subinterpreter.  Each case runs in a child process,
so that a crash fails its test instead of ending the run, and each child
must finish cleanly (under the sanitizers too, where tests/run_all.sh runs
this file against the sanitized builds).  Each case runs on the module as
built and on its build without the short path."""

import json
import sys
import textwrap

import pytest

import tamvex
from conftest import child_output, entry_point_refuses_subinterpreters, run_child


CLASSES = textwrap.dedent("""
    import tamvex
    F, C = tamvex.Float128, tamvex.Complex128

    class SubF(F):
        pass

    class SubC(C):
        pass

    class BareF(F):          # adds nothing to the layout of its base
        __slots__ = ()

    class BareC(C):
        __slots__ = ()

    def make(cls):
        return cls(0.5) if issubclass(cls, F) else cls(0.5, -2.0)
""")


def test_class_assignment_between_value_types_is_refused(each_build):
    # Float128 holds a 16-byte value and Complex128 a 32-byte one: an
    # instance must never be read, written or freed as the other kind.
    # Assignments within one value type may or may not be allowed by
    # CPython; whatever it allows must leave a usable instance.
    code = CLASSES + textwrap.dedent("""
        import json
        set_class = object.__dict__["__class__"].__set__
        classes = [F, C, SubF, SubC, BareF, BareC]
        rows = []
        for old in classes:
            for new in classes:
                for how in ("attribute", "descriptor"):
                    x = make(old)
                    try:
                        if how == "attribute":
                            x.__class__ = new
                        else:
                            set_class(x, new)
                        outcome = "allowed"
                    except TypeError:
                        outcome = "TypeError"
                    rows.append([old.__name__, new.__name__, how, outcome, type(x).__name__,
                                 str(x + x)])
                    del x
        # The sequence that used to overflow the heap: the Float128 died as
        # a Complex128, and the next Complex128 result reused its value.
        x = F(1.0)
        try:
            x.__class__ = C
        except TypeError:
            pass
        del x
        results = [str(C(1.0, 2.0) * C(3.0, 4.0)) for _ in range(300)]
        print(json.dumps([rows, sorted(set(results))]))
    """)
    rows, results = json.loads(child_output(code, each_build))
    real = {"Float128", "SubF", "BareF"}
    crossing = [r for r in rows if (r[0] in real) != (r[1] in real)]
    assert [r for r in crossing if r[3] != "TypeError" or r[4] != r[0]] == []
    for old, new, how, outcome, now, twice in rows:
        assert now == (new if outcome == "allowed" else old)
        assert twice in ("1.0000000000000000000000000000000",
                         "1.0000000000000000000000000000000 - 4.0000000000000000000000000000000i")
    assert results == ["-5.0000000000000000000000000000000 + 10.000000000000000000000000000000i"]


def test_every_pickle_protocol_raises_type_error(each_build):
    # The classes define no pickling: every protocol, and copying, raise
    # TypeError.  The reduce machinery called directly (protocols 0 and 1 go
    # through copyreg, which calls the first base class with a __new__ of its
    # own on the instance) raises TypeError too, or on Python 3.8 gives a
    # reduction whose reconstruction raises it.
    code = CLASSES + textwrap.dedent("""
        import copy, copyreg, json, pickle
        ways = {"copy": copy.copy, "deepcopy": copy.deepcopy}
        for p in range(pickle.HIGHEST_PROTOCOL + 1):
            ways["dumps %d" % p] = lambda x, p=p: pickle.dumps(x, p)
            ways["__reduce_ex__ %d" % p] = lambda x, p=p: x.__reduce_ex__(p)
        direct = {"__reduce__": lambda x: x.__reduce__(),
                  "object.__reduce__": lambda x: object.__reduce__(x),
                  "copyreg._reduce_ex 0": lambda x: copyreg._reduce_ex(x, 0),
                  "copyreg._reduce_ex 1": lambda x: copyreg._reduce_ex(x, 1)}
        for name, way in direct.items():
            ways[name] = lambda x, way=way: (lambda r: r[0](*r[1]))(way(x))
        rows = []
        for cls in (F, C, SubF, SubC, BareF, BareC):
            for name, way in ways.items():
                try:
                    way(make(cls))
                    rows.append([cls.__name__, name, "no exception", ""])
                except Exception as e:
                    rows.append([cls.__name__, name, type(e).__name__, str(e)])
        print(json.dumps(rows))
    """)
    rows = json.loads(child_output(code, each_build))
    assert [r for r in rows if r[2] != "TypeError"] == []
    # Pickling and copying say why, with the text of protocols 2 and up.
    for cls, way, _, text in rows:
        if not way.startswith(("__reduce__", "object", "copyreg")):
            name = "tamvex." + cls if cls in ("Float128", "Complex128") else cls
            assert text == "cannot pickle '%s' object" % name


SUBINTERPRETER_CODE = textwrap.dedent("""
    try:
        import tamvex
        print("imported", flush=True)
    except ImportError as e:
        print("ImportError:", e, flush=True)
""")


def subinterpreter_runners():
    """(name, code defining run(script)) for each kind of subinterpreter
    that this interpreter can make."""
    out = [("testcapi", "import _testcapi\n"
                        "def run(script):\n"
                        "    assert _testcapi.run_in_subinterp(script) == 0\n")]
    if sys.version_info >= (3, 13):
        for config in ("isolated", "legacy"):
            out.append((config, "import _interpreters\n"
                                "def run(script):\n"
                                "    i = _interpreters.create(%r)\n"
                                "    assert _interpreters.run_string(i, script) is None\n"
                                "    _interpreters.destroy(i)\n" % config))
    elif sys.version_info >= (3, 12):
        for isolated in (True, False):
            out.append(("isolated" if isolated else "legacy",
                        "import _xxsubinterpreters as x\n"
                        "def run(script):\n"
                        "    i = x.create(isolated=%r)\n"
                        "    x.run_string(i, script)\n"
                        "    x.destroy(i)\n" % isolated))
    else:
        out.append(("xxsubinterpreters", "import _xxsubinterpreters as x\n"
                                         "def run(script):\n"
                                         "    i = x.create()\n"
                                         "    x.run_string(i, script)\n"
                                         "    x.destroy(i)\n"))
    return out


@pytest.mark.parametrize("name, runner", subinterpreter_runners(),
                         ids=[n for n, _ in subinterpreter_runners()])
@pytest.mark.parametrize("first", ["subinterpreter", "main"])
def test_subinterpreters_refuse_the_module(name, runner, first, each_build):
    # The import fails cleanly in every subinterpreter (before Python 3.12 it
    # used to wait forever inside pybind11), whether or not the main
    # interpreter has the module already, and the main interpreter's module
    # keeps working afterwards, short path and recycled instances included.
    if not entry_point_refuses_subinterpreters():
        pytest.skip("built outside the tested range: pybind11's own entry point, which may "
                    "not return in a subinterpreter before Python 3.12")
    code = runner + textwrap.dedent("""
        script = %r
        if %r == "main":
            import tamvex
            kept = [tamvex.Float128(1.5) + tamvex.Float128(1.5) for _ in range(300)]
            del kept
        run(script)
        run(script)
        import tamvex
        F, C = tamvex.Float128, tamvex.Complex128
        for _ in range(1000):
            x = F(1.5) + F(1.5)
            z = tamvex.sin(C(0.0, 0.0)) * C(1.0, 2.0)
        print(x, z, flush=True)
    """ % (SUBINTERPRETER_CODE, first))
    r = run_child(code, each_build, timeout=120)
    assert r.returncode == 0, r.stderr
    refusal = "ImportError: module tamvex does not support loading in subinterpreters"
    assert r.stdout.splitlines() == [
        refusal, refusal,
        "3.0000000000000000000000000000000 0.0000000000000000000000000000000 + "
        "0.0000000000000000000000000000000i"]
