// Inline size and colour markup.
#include "toolkit/rich_text.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(RichText, ParsesNestedSizeAndColourRuns) {
  const auto runs = ParseRichText("Rate us!\n<size=50><color=#ff9900>*****</color></size>");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (TextRun{"Rate us!\n", std::nullopt, std::nullopt}));
  EXPECT_EQ(runs[1].text, "*****");
  EXPECT_EQ(runs[1].size, 50);
  ASSERT_TRUE(runs[1].color.has_value());
  EXPECT_FLOAT_EQ(runs[1].color->r, 1);
  EXPECT_NEAR(runs[1].color->g, 0.6f, 1e-6);
  EXPECT_FLOAT_EQ(runs[1].color->b, 0);
}

TEST(RichText, MalformedOrUnknownTagsStayLiteral) {
  struct Case {
    const char* markup;
    const char* plain;
  };
  for (const Case& c :
       {Case{"BET\n<size=20>PER HAND</size>", "BET\nPER HAND"},
        Case{"a <b>bold</b>", "a <b>bold</b>"}, Case{"<size=abc>x</size>", "<size=abc>x</size>"},
        Case{"<color=#12>x</color>", "<color=#12>x</color>"}, Case{"</size>stray", "</size>stray"},
        Case{"3 < 4 > 2", "3 < 4 > 2"}, Case{"open <size=20>never closed", "open never closed"}}) {
    EXPECT_EQ(StripRichText(c.markup), c.plain) << c.markup;
  }
}

TEST(RichText, HexColoursWithAndWithoutAlpha) {
  EXPECT_EQ(ParseHexColor("#000000"), (Color{0, 0, 0, 1}));
  EXPECT_EQ(ParseHexColor("#ffffff80")->a, 128.0f / 255.0f);
  EXPECT_FALSE(ParseHexColor("ff9900"));
  EXPECT_FALSE(ParseHexColor("#ff99zz"));
}

}  // namespace
}  // namespace toolkit
