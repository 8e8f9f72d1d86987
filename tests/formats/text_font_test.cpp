#include "formats/text_font.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <map>
#include <string>
#include <vector>

namespace veltribo {
namespace {

std::string Bits(unsigned char c) {
  std::string bits;
  for (int y = 0; y < kTextGlyphHeight; ++y) bits += static_cast<char>(TextGlyphRow(c, y));
  return bits;
}

int LitPixels(unsigned char c) {
  int lit = 0;
  for (int y = 0; y < kTextGlyphHeight; ++y) lit += std::popcount(TextGlyphRow(c, y));
  return lit;
}

TEST(TextFont, EveryPrintableCharacterIsItsOwnGlyphAndTheRestAHollowBox) {
  std::map<std::string, int> seen;
  for (int c = 0x20; c <= 0x7E; ++c) {
    ASSERT_TRUE(TextFontHas(static_cast<unsigned char>(c))) << char(c);
    EXPECT_EQ(c == ' ', LitPixels(static_cast<unsigned char>(c)) == 0) << char(c);
    const auto [at, fresh] = seen.emplace(Bits(static_cast<unsigned char>(c)), c);
    EXPECT_TRUE(fresh) << char(c) << " looks like " << char(at->second);
  }
  // A byte the font lacks is a box outline, unlike any letter and never blank.
  for (unsigned char c : {0x00, 0x01, 0x7F, 0x80, 0xE0, 0xFF}) {
    EXPECT_FALSE(TextFontHas(c)) << int(c);
    EXPECT_EQ(Bits(c), Bits(0x01));
    EXPECT_EQ(seen.count(Bits(c)), 0u);
  }
  const std::string box = Bits(0x01);
  EXPECT_EQ(box[2], '\xFE');
  EXPECT_EQ(box[6], '\x82');
  EXPECT_EQ(box[11], '\xFE');
}

// The first and last rows a glyph lights.
std::pair<int, int> RowsOf(unsigned char c) {
  int top = -1, bottom = -1;
  for (int y = 0; y < kTextGlyphHeight; ++y)
    if (TextGlyphRow(c, y)) {
      if (top < 0) top = y;
      bottom = y;
    }
  return {top, bottom};
}

// Where each glyph stands in its cell, so that a line of text keeps one
// baseline: capitals and digits on rows 2-11 (Q's tail below), lower case with
// its x-height on rows 5-11, ascenders from row 2 and descenders to row 14;
// the slashes, # and % one row inside the capitals at each end; pairs that
// face each other alike.
TEST(TextFont, EachGlyphStandsOnTheLinesOfItsKind) {
  const struct {
    const char* glyphs;
    int top, bottom;  // top -1: any
  } kinds[] = {
      {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 2, 11},
      {"Q", 2, 12},
      {"acemnorsuvwxz", 5, 11},
      {"bdfhkl", 2, 11},
      {"gpqy", 5, 14},
      {"#%/\\", 3, 10},
      {"()[]{}", 2, 11},
      {"<>", 3, 11},
      {",;", -1, 12},
      {".:", -1, 11},
      {"'\"", 2, 4},
  };
  for (const auto& kind : kinds)
    for (const char* g = kind.glyphs; *g; ++g) {
      const auto [top, bottom] = RowsOf(static_cast<unsigned char>(*g));
      if (kind.top >= 0) {
        EXPECT_EQ(top, kind.top) << *g;
      }
      EXPECT_EQ(bottom, kind.bottom) << *g;
    }
}

// The box-drawing characters by the lines that leave each edge (up, down,
// left, right: '.' none, '1' single, '2' double), as code page 437 has them,
// and the separate pieces each is drawn in: a double line's strokes never
// touch, and every corner closes.
const struct {
  unsigned char c;
  const char* arms;
  int pieces;
} kBoxes[] = {
    {0xB3, "11..", 1}, {0xB4, "111.", 1}, {0xB5, "112.", 1}, {0xB6, "221.", 2}, {0xB7, ".21.", 1},
    {0xB8, ".12.", 1}, {0xB9, "222.", 3}, {0xBA, "22..", 2}, {0xBB, ".22.", 2}, {0xBC, "2.2.", 2},
    {0xBD, "2.1.", 1}, {0xBE, "1.2.", 1}, {0xBF, ".11.", 1}, {0xC0, "1..1", 1}, {0xC1, "1.11", 1},
    {0xC2, ".111", 1}, {0xC3, "11.1", 1}, {0xC4, "..11", 1}, {0xC5, "1111", 1}, {0xC6, "11.2", 1},
    {0xC7, "22.1", 2}, {0xC8, "2..2", 2}, {0xC9, ".2.2", 2}, {0xCA, "2.22", 3}, {0xCB, ".222", 3},
    {0xCC, "22.2", 3}, {0xCD, "..22", 2}, {0xCE, "2222", 4}, {0xCF, "1.22", 2}, {0xD0, "2.11", 1},
    {0xD1, ".122", 2}, {0xD2, ".211", 1}, {0xD3, "2..1", 1}, {0xD4, "1..2", 1}, {0xD5, ".1.2", 1},
    {0xD6, ".2.1", 1}, {0xD7, "2211", 1}, {0xD8, "1122", 1}, {0xD9, "1.1.", 1}, {0xDA, ".1.1", 1},
};

// A line meets the edge at the same pixels in every character, so that
// neighbours join: vertical ones on columns 3-4 (single) or 1-2 and 5-6
// (double), horizontal ones on rows 7-8 or 5-6 and 9-10.
TEST(TextFont, BoxDrawingLinesMeetTheirNeighboursAtTheEdges) {
  const std::map<char, std::uint8_t> across = {{'.', 0x00}, {'1', 0x18}, {'2', 0x66}};
  const std::map<char, std::uint16_t> down = {{'.', 0x0000}, {'1', 0x0180}, {'2', 0x0660}};
  auto column = [](unsigned char c, int x) {
    std::uint16_t rows = 0;
    for (int y = 0; y < kTextGlyphHeight; ++y)
      if (TextGlyphRow(c, y) & (0x80 >> x)) rows |= static_cast<std::uint16_t>(1 << y);
    return rows;
  };
  for (const auto& [c, a, pieces] : kBoxes) {
    ASSERT_TRUE(TextFontHas(c)) << std::hex << int(c);
    EXPECT_EQ(TextGlyphRow(c, 0), across.at(a[0])) << std::hex << int(c) << " top";
    EXPECT_EQ(TextGlyphRow(c, 15), across.at(a[1])) << std::hex << int(c) << " bottom";
    EXPECT_EQ(column(c, 0), down.at(a[2])) << std::hex << int(c) << " left";
    EXPECT_EQ(column(c, 7), down.at(a[3])) << std::hex << int(c) << " right";
  }
  // Single lines cross in the middle; a double line's strokes stay apart.
  EXPECT_EQ(TextGlyphRow(0xC5, 7), 0xFF);
  EXPECT_EQ(TextGlyphRow(0xCE, 7) & 0x18, 0);
  EXPECT_EQ(TextGlyphRow(0xCE, 5), 0xE7);
  // A double corner closes: the outer strokes of ╔ meet, the inner ones too.
  EXPECT_EQ(TextGlyphRow(0xC9, 5), 0x7F);
  EXPECT_EQ(TextGlyphRow(0xC9, 9), 0x67);
}

// The pieces of c's glyph (lit pixels joined through their sides), each as
// the sides of the cell it reaches: bits 0-3 top, bottom, left, right.
std::vector<int> Pieces(unsigned char c) {
  std::array<std::uint8_t, kTextGlyphHeight> left{};
  for (int y = 0; y < kTextGlyphHeight; ++y) left[y] = TextGlyphRow(c, y);
  auto take = [&](int x, int y) {
    const bool lit = x >= 0 && x < 8 && y >= 0 && y < kTextGlyphHeight && (left[y] & (0x80 >> x));
    if (lit) left[y] &= static_cast<std::uint8_t>(~(0x80 >> x));
    return lit;
  };
  std::vector<int> pieces;
  for (int y = 0; y < kTextGlyphHeight; ++y)
    for (int x = 0; x < 8; ++x) {
      if (!take(x, y)) continue;
      int sides = 0;
      std::vector<std::pair<int, int>> todo = {{x, y}};
      while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        sides |= (py == 0) | (py == kTextGlyphHeight - 1) << 1 | (px == 0) << 2 | (px == 7) << 3;
        for (const auto& [nx, ny] :
             {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}})
          if (take(nx, ny)) todo.push_back({nx, ny});
      }
      pieces.push_back(sides);
    }
  return pieces;
}

// Inside the cell, where the lines meet: each character is its mirror's
// mirror image (├ of ┤, ╔ of ╚...), so no stroke ends short or long on one
// side only, and it falls into as many pieces as its lines make, each from
// one side of the cell to another.
TEST(TextFont, BoxDrawingLinesJoinAlikeOnEverySideAndKeepTheirPieces) {
  std::map<std::string, unsigned char> byArms;
  for (const auto& box : kBoxes) byArms[box.arms] = box.c;
  auto reversed = [](std::uint8_t row) {
    std::uint8_t r = 0;
    for (int x = 0; x < 8; ++x)
      if (row & (0x80 >> x)) r |= static_cast<std::uint8_t>(1 << x);
    return r;
  };
  for (const auto& [c, a, pieces] : kBoxes) {
    const std::string arms = a;
    const unsigned char upsideDown = byArms.at({arms[1], arms[0], arms[2], arms[3]});
    const unsigned char sideways = byArms.at({arms[0], arms[1], arms[3], arms[2]});
    for (int y = 0; y < kTextGlyphHeight; ++y) {
      EXPECT_EQ(TextGlyphRow(c, y), TextGlyphRow(upsideDown, kTextGlyphHeight - 1 - y))
          << std::hex << int(c) << " row " << std::dec << y << " upside down";
      EXPECT_EQ(TextGlyphRow(c, y), reversed(TextGlyphRow(sideways, y)))
          << std::hex << int(c) << " row " << std::dec << y << " sideways";
    }
    const std::vector<int> found = Pieces(c);
    EXPECT_EQ(found.size(), static_cast<std::size_t>(pieces)) << std::hex << int(c) << " " << a;
    for (const int sides : found)
      EXPECT_GE(std::popcount(static_cast<unsigned>(sides)), 2)
          << std::hex << int(c) << " " << a << ": a piece that ends inside the cell";
  }
}

TEST(TextFont, ShadesAndBlocksFillTheirShareOfTheCell) {
  EXPECT_EQ(LitPixels(0xB0), 32);
  EXPECT_EQ(LitPixels(0xB1), 64);
  EXPECT_EQ(LitPixels(0xB2), 96);
  EXPECT_EQ(LitPixels(0xDB), 128);
  for (int y = 0; y < kTextGlyphHeight; ++y) {
    EXPECT_EQ(TextGlyphRow(0xDC, y), y >= 8 ? 0xFF : 0x00);
    EXPECT_EQ(TextGlyphRow(0xDF, y), y < 8 ? 0xFF : 0x00);
    EXPECT_EQ(TextGlyphRow(0xDD, y), 0xF0);
    EXPECT_EQ(TextGlyphRow(0xDE, y), 0x0F);
  }
}

}  // namespace
}  // namespace veltribo
