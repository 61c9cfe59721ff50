// The message formatting every exception uses.
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace quillet;

// Checks that Format fills printf-style placeholders with a negative number or a quoted text, and
// that ESynError hands its message back unchanged.
TEST(Format, QuotesNumbersAndTexts) {
    EXPECT_EQ(Format("Invalid stringlist index %d", -1), "Invalid stringlist index -1");
    EXPECT_EQ(Format("Keyword \"%s\" already in list", "begin"),
              "Keyword \"begin\" already in list");
    EXPECT_EQ(ESynError("x").Message(), "x");
}
