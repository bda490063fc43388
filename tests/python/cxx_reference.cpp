// The C++ class layer's results for the Python tests, so that they can check
// that the module gives the same bits.  Reads one request per line from
// standard input, "<op> <operand>...", and prints one line per request.
//
// An operand is a binary64 number in any form strtod reads (hex floats
// included: "0x1.8p+1"), or "t:<text>" for the value tamvex_from_string reads
// from <text>.  The Python side builds its operands the same two ways
// (Float128(float) and Float128(str)).  Complex operands are two real
// operands, real part first, joined by the (float128, float128) constructor.
//
// A real result prints as "<hi in %a> <lo in %a>|<to_string of the value>".
// A complex result prints its real part, " ; ", its imaginary part; a bool
// prints as 0 or 1, the six comparisons as six such digits.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"

using tvx::complex128;
using tvx::float128;

namespace {

float128 operand(const std::string &s)
{
    if (s.compare(0, 2, "t:") == 0)
        return float128(tamvex_from_string(s.c_str() + 2));
    return float128(std::strtod(s.c_str(), nullptr));
}

std::string real_text(const float128 &x)
{
    double hi, lo;
    x.extract(hi, lo);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%a %a|", hi, lo);
    return buf + x.to_string();
}

std::string complex_text(const complex128 &z)
{
    return real_text(z.real()) + " ; " + real_text(z.imag());
}

using Real1 = float128 (*)(float128);
using Real2 = float128 (*)(float128, float128);
using Cplx1 = complex128 (*)(const complex128 &);

const std::map<std::string, Real1> real1 = {
    {"exp", tvx::exp},     {"log", tvx::log},     {"sin", tvx::sin},     {"cos", tvx::cos},
    {"tan", tvx::tan},     {"sinh", tvx::sinh},   {"cosh", tvx::cosh},   {"tanh", tvx::tanh},
    {"sqrt", tvx::sqrt},   {"abs", tvx::abs},     {"floor", tvx::floor}, {"ceil", tvx::ceil},
    {"trunc", tvx::trunc}, {"round", tvx::round}, {"atan", tvx::atan},   {"asin", tvx::asin},
    {"acos", tvx::acos},
};

const std::map<std::string, Real2> real2 = {
    {"pow", tvx::pow},
    {"fmod", tvx::fmod},
    {"atan2", tvx::atan2},
    {"add", [](float128 a, float128 b) { return a + b; }},
    {"sub", [](float128 a, float128 b) { return a - b; }},
    {"mul", [](float128 a, float128 b) { return a * b; }},
    {"div", [](float128 a, float128 b) { return a / b; }},
};

const std::map<std::string, Cplx1> cplx1 = {
    {"csin", tvx::sin},   {"ccos", tvx::cos},   {"ctan", tvx::tan},
    {"csinh", tvx::sinh}, {"ccosh", tvx::cosh}, {"ctanh", tvx::tanh},
};

std::string answer(const std::string &op, const std::vector<std::string> &a)
{
    if (real1.count(op) && a.size() == 1)
        return real_text(real1.at(op)(operand(a[0])));
    if (real2.count(op) && a.size() == 2)
        return real_text(real2.at(op)(operand(a[0]), operand(a[1])));
    if (op == "neg" && a.size() == 1)
        return real_text(-operand(a[0]));
    if (op == "isnan" && a.size() == 1)
        return tvx::isnan(operand(a[0])) ? "1" : "0";
    if (op == "isinf" && a.size() == 1)
        return tvx::isinf(operand(a[0])) ? "1" : "0";
    if (op == "cmp" && a.size() == 2) {
        const float128 x = operand(a[0]), y = operand(a[1]);
        const bool r[] = {x == y, x != y, x < y, x <= y, x > y, x >= y};
        std::string s;
        for (bool b : r)
            s += b ? '1' : '0';
        return s;
    }
    if (cplx1.count(op) && a.size() == 2)
        return complex_text(cplx1.at(op)(complex128(operand(a[0]), operand(a[1]))));
    if ((op == "cabs" || op == "cabs_sqr") && a.size() == 2) {
        const complex128 z(operand(a[0]), operand(a[1]));
        return real_text(op == "cabs" ? tvx::abs(z) : tvx::abs_sqr(z));
    }
    if (op.size() == 4 && op[0] == 'c' && a.size() == 4) {
        const complex128 z(operand(a[0]), operand(a[1])), w(operand(a[2]), operand(a[3]));
        const std::string name = op.substr(1);
        if (name == "add")
            return complex_text(z + w);
        if (name == "sub")
            return complex_text(z - w);
        if (name == "mul")
            return complex_text(z * w);
        if (name == "div")
            return complex_text(z / w);
    }
    if (op == "ctext" && a.size() == 2)
        return complex128(operand(a[0]), operand(a[1])).to_string();
    return "error: unknown request";
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string op, arg;
        std::vector<std::string> args;
        in >> op;
        while (in >> arg)
            args.push_back(arg);
        std::cout << answer(op, args) << "\n";
    }
    return 0;
}
