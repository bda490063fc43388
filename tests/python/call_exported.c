/*
 * Calls the four text functions through the Python module's dynamic symbol
 * table, the way native code would.  Built as a shared object and loaded
 * with ctypes into an interpreter that has imported tamvex: the module is
 * then already mapped, and dlopen with RTLD_NOLOAD hands back its handle.
 * (ctypes cannot call the functions itself: a tamvex travels in one SSE
 * register, which no ctypes type describes.)
 */
#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>

#include "tamvex.h"

typedef void (*to_string_prec_fn)(char *, size_t, tamvex, int);
typedef void (*to_string_fn)(char *, size_t, tamvex);
typedef void (*print_fn)(tamvex);
typedef tamvex (*from_string_fn)(const char *);

/* Reads -0.1 and prints it three times: tamvex_print, then
   tamvex_to_string_prec with 21 digits, then tamvex_to_string.  Returns 0,
   or 1 when the module or one of the names cannot be found. */
int call_exported(const char *module_path)
{
    char buf[128];
    void *module = dlopen(module_path, RTLD_NOW | RTLD_NOLOAD);
    if (module == NULL)
        return 1;
    to_string_prec_fn to_string_prec = (to_string_prec_fn)dlsym(module, "tamvex_to_string_prec");
    to_string_fn to_string = (to_string_fn)dlsym(module, "tamvex_to_string");
    print_fn print = (print_fn)dlsym(module, "tamvex_print");
    from_string_fn from_string = (from_string_fn)dlsym(module, "tamvex_from_string");
    if (!to_string_prec || !to_string || !print || !from_string)
        return 1;

    tamvex x = from_string("-0.1");
    print(x);
    to_string_prec(buf, sizeof buf, x, 21);
    puts(buf);
    to_string(buf, sizeof buf, x);
    puts(buf);
    fflush(stdout);
    return 0;
}
