// Golden sample for the C and C++ scanner: every token kind, and states that run over lines.
#include <vector>
#include "local.h" // a trailing comment
#define SQUARE(x) ((x) * (x))
#define LONG_MACRO(a, b) \
    do { (a) += (b); } \
    while (0)
#define AFTER_CONTINUATION 1
#  pragma once /* a comment
   that closes on the next line */ int after_directive_comment;
#if defined(FOO) /* closes here */
#endif

/* A block comment
   over three lines with ünïcödé */
namespace demo {

template <typename T>
class Box : public Base<T> {
public:
    explicit Box(T value) : value_(value) {}
    virtual ~Box() = default;
    T Get() const { return value_; }
    static_cast<int>(x); reinterpret_cast<char*>(p);
private:
    T value_;
};

int main(int argc, char** argv) {
	unsigned long n = 0x1FUL + 42 + 3.14f + 1.5e10;
    int r = 1..2;
    const char* s = "a \"quoted\" string\\";
    char c = '\'', d = '\\', e = 'x';
    const char* open = "this string runs
on to the next line";
    a += b; a -= b; a *= b; a /= b; a %= b; a &= b; a |= b; a ^= b;
    a <<= 1; a >>= 1; a << 1; a >> 1; a <= b; a >= b; a == b; a != b;
    a && b || !c; ++a; --a; p->q; A::B; x ? y : z; ~m; f(...); a.b;
    [x] {y}; Int INT int a_b1 __int64 wchar_t;
    $weird @at `back \ slash;
    asm("nop");
    /* unterminated at end of line
    still comment */ return 0; // done
}

} // namespace demo
#define TRAILING_BACKSLASH \

int after_empty_line;
