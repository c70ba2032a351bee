// Frames of the transition effects on small pictures: start pixels hold 'S' values, end
// pixels 'E' values, and each frame is read back as a string of the picture each pixel came
// from ('S', 'E', 'r' for the red line, '?' for anything else).

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "imaging/processing/transitions/TransitionRenderers.h"
#include "tests/support/Colours.h"

namespace {

using test_colours::kRed;
// Green and red alone tell the two pictures apart in Row, which leaves the blue byte free for
// Number to overwrite.
constexpr TRGB kStart{10, 20, 30};
constexpr TRGB kEnd{200, 100, 50};

// Owns the pixels of a start, an end and a frame picture, and gives the renderers row pointers
// into them through `p`. A copy's pointers would still lead to the first object's buffers, so use
// it in place.
struct Pictures {
  Pictures(std::int32_t w, std::int32_t h)
      : start(static_cast<std::size_t>(w * h * 3)), end(start.size()), frame(start.size()) {
    for (std::size_t i = 0; i < start.size(); i += 3) {
      start[i] = kStart.b, start[i + 1] = kStart.g, start[i + 2] = kStart.r;
      end[i] = kEnd.b, end[i + 1] = kEnd.g, end[i + 2] = kEnd.r;
    }
    p.Width = w, p.Height = h;
    for (std::int32_t y = 0; y < h; ++y) {
      // Rows follow each other without padding, w * 3 bytes apart.
      const auto at = static_cast<std::size_t>(y * w * 3);
      p.Start.push_back(start.data() + at), p.End.push_back(end.data() + at), p.Frame.push_back(frame.data() + at);
    }
    p.Background = TRGB{0, 128, 255};
  }
  // Marks one start and one end pixel per column and row, so that moves can be followed.
  void Number() {
    // Start pixels get 10 * y + x and end pixels 100 more. The values are unique, and the two
    // ranges apart, while the width is at most 10 and the height at most 10; at 8 x 4 they run
    // 0..37 and 100..137.
    for (std::int32_t y = 0; y < p.Height; ++y)
      for (std::int32_t x = 0; x < p.Width; ++x) {
        p.Start[static_cast<std::size_t>(y)][3 * x] = static_cast<std::uint8_t>(10 * y + x);
        p.End[static_cast<std::size_t>(y)][3 * x] = static_cast<std::uint8_t>(100 + 10 * y + x);
      }
  }
  TRGB At(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* px = p.Frame[static_cast<std::size_t>(y)] + 3 * x;
    return TRGB{px[0], px[1], px[2]};
  }
  std::string Row(std::int32_t y) const {
    std::string s;
    for (std::int32_t x = 0; x < p.Width; ++x) {
      const TRGB c = At(x, y);
      s += c.g == kStart.g && c.r == kStart.r ? 'S' : c.g == kEnd.g && c.r == kEnd.r ? 'E' : c.b == kRed.b && c.g == kRed.g && c.r == kRed.r ? 'r' : '?';
    }
    return s;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> r;
    for (std::int32_t y = 0; y < p.Height; ++y) r.push_back(Row(y));
    return r;
  }
  // `start` has to stay first: the constructor sizes the other two from start.size(), and members
  // are built in the order they are declared.
  std::vector<std::uint8_t> start, end, frame;
  TTransitionPictures p;
};

std::vector<std::string> Frame(TRKTransitionType t, std::int32_t step, std::int32_t w = 8, std::int32_t h = 4) {
  Pictures pics(w, h);
  // Step 0 lays down the start picture. Without it, pixels that an effect leaves alone would still
  // be zero and read as '?'.
  RenderTransition(t, pics.p, 0);
  RenderTransition(t, pics.p, step);
  return pics.Rows();
}

using Rows = std::vector<std::string>;

TEST(TransitionRenderers, WipesAndSlidesAtTheirMiddle) {
  struct Case {
    const char* name;
    TRKTransitionType t;
    Rows expected;
  } cases[] = {
      {"LeftRight1", rkttLeftRight1, {"EEEESSSS", "EEEESSSS", "EEEESSSS", "EEEESSSS"}},
      {"LeftRight2 draws the edge", rkttLeftRight2, {"EEEErSSS", "EEEErSSS", "EEEErSSS", "EEEErSSS"}},
      {"RightLeft1", rkttRightLeft1, {"SSSSEEEE", "SSSSEEEE", "SSSSEEEE", "SSSSEEEE"}},
      {"RightLeft2", rkttRightLeft2, {"SSSSrEEE", "SSSSrEEE", "SSSSrEEE", "SSSSrEEE"}},
      {"UpDown1", rkttUpDown1, {"EEEEEEEE", "EEEEEEEE", "SSSSSSSS", "SSSSSSSS"}},
      {"UpDown2", rkttUpDown2, {"EEEEEEEE", "EEEEEEEE", "rrrrrrrr", "SSSSSSSS"}},
      {"DownUp1", rkttDownUp1, {"SSSSSSSS", "SSSSSSSS", "EEEEEEEE", "EEEEEEEE"}},
      {"DownUp2", rkttDownUp2, {"SSSSSSSS", "SSSSSSSS", "rrrrrrrr", "EEEEEEEE"}},
      {"FromUpLeft", rkttFromUpLeft, {"EEEESSSS", "EEEESSSS", "SSSSSSSS", "SSSSSSSS"}},
      {"FromUpRight", rkttFromUpRight, {"SSSSEEEE", "SSSSEEEE", "SSSSSSSS", "SSSSSSSS"}},
      {"FromBottomLeft", rkttFromBottomLeft, {"SSSSSSSS", "SSSSSSSS", "EEEESSSS", "EEEESSSS"}},
      {"FromBottomRight", rkttFromBottomRight, {"SSSSSSSS", "SSSSSSSS", "SSSSEEEE", "SSSSEEEE"}},
      {"Center1", rkttCenter1, {"SSSSSSSS", "SSEEEESS", "SSEEEESS", "SSSSSSSS"}},
      {"Center2", rkttCenter2, {"EEEEEEEE", "EESSSSEE", "EESSSSEE", "EEEEEEEE"}},
      {"CenterZoom1", rkttCenterZoom1, {"SSSSSSSS", "SSEEEESS", "SSEEEESS", "SSSSSSSS"}},
      {"CenterZoom2", rkttCenterZoom2, {"EEEEEEEE", "EESSSSEE", "EESSSSEE", "EEEEEEEE"}},
  };
  // Step 512 of 1024 is half way: 4 of 8 columns or 2 of 4 rows. The red line takes the last
  // revealed column in LeftRight2 but the first unrevealed row in UpDown2; in RightLeft2 and
  // DownUp2 it covers the first revealed column or row.
  for (const Case& c : cases) EXPECT_EQ(Frame(c.t, 512), c.expected) << c.name;
}

TEST(TransitionRenderers, EndsShowTheirPictures) {
  // Walks the enum by number, so a type inserted between these two is tested here as well and must
  // show the plain pictures at its ends. The two random effects are skipped because what they
  // reveal depends on the numbers drawn.
  for (int t = rkttLeftRight1; t <= rkttCenterZoom2; ++t) {
    if (t == rkttRandomPoints || t == rkttRandomBoxes) continue;
    const auto type = static_cast<TRKTransitionType>(t);
    Rows start = Frame(type, 0);
    // The red line may still stand at the edge at either end of a run, so it is counted as part of
    // the expected picture.
    for (auto& row : start) std::replace(row.begin(), row.end(), 'r', 'S');
    EXPECT_EQ(start, Rows(4, "SSSSSSSS")) << t;
    Rows end = Frame(type, 1024);
    for (auto& row : end) std::replace(row.begin(), row.end(), 'r', 'E');
    EXPECT_EQ(end, Rows(4, "EEEEEEEE")) << t;
  }
}

// Moves shift whole columns and rows; the blue byte numbers each pixel.
TEST(TransitionRenderers, MovesTakeTheRightColumnsAndRows) {
  struct Case {
    const char* name;
    TRKTransitionType t;
    std::vector<int> row0;  // blue bytes of row 0 at step 512 (start 0.., end 100..)
    std::vector<int> column0;  // blue bytes of column 0
  } cases[] = {
      {"MoveLeftRight1", rkttMoveLeftRight1, {104, 105, 106, 107, 0, 1, 2, 3}, {104, 114, 124, 134}},
      {"MoveLeftRight2", rkttMoveLeftRight2, {100, 101, 102, 103, 0, 1, 2, 3}, {100, 110, 120, 130}},
      {"MoveRightLeft1", rkttMoveRightLeft1, {4, 5, 6, 7, 100, 101, 102, 103}, {4, 14, 24, 34}},
      {"MoveRightLeft2", rkttMoveRightLeft2, {0, 1, 2, 3, 100, 101, 102, 103}, {0, 10, 20, 30}},
      {"MoveUpDown1", rkttMoveUpDown1, {120, 121, 122, 123, 124, 125, 126, 127}, {120, 130, 0, 10}},
      {"MoveUpDown2", rkttMoveUpDown2, {100, 101, 102, 103, 104, 105, 106, 107}, {100, 110, 0, 10}},
      {"MoveDownUp1", rkttMoveDownUp1, {20, 21, 22, 23, 24, 25, 26, 27}, {20, 30, 100, 110}},
      {"MoveDownUp2", rkttMoveDownUp2, {20, 21, 22, 23, 24, 25, 26, 27}, {20, 30, 120, 130}},
  };
  // In the forms ending in 1, both pictures travel: for MoveLeftRight1 the end picture's columns
  // 4..7 come in from the left and push the start's 0..3 to the right. In the forms ending in 2
  // one picture stays put: the start slides off a resting end picture, except in MoveRightLeft2,
  // where the end slides in over a resting start.
  for (const Case& c : cases) {
    Pictures pics(8, 4);
    pics.Number();
    // No step 0 goes before this, so a move has to fill the frame by itself in one call.
    RenderTransition(c.t, pics.p, 512);
    std::vector<int> row0, column0;
    for (std::int32_t x = 0; x < 8; ++x) row0.push_back(pics.At(x, 0).b);
    for (std::int32_t y = 0; y < 4; ++y) column0.push_back(pics.At(0, y).b);
    EXPECT_EQ(row0, c.row0) << c.name;
    EXPECT_EQ(column0, c.column0) << c.name;
  }
}

TEST(TransitionRenderers, MixesByteByByte) {
  Pictures pics(2, 2);
  RenderTransition(rkttCrossDissolve, pics.p, 256);
  // (7680 + 51200) >> 10 = 57, with the fraction of 57.5 dropped; red below gives exactly 35.
  EXPECT_EQ(pics.At(1, 1).b, (10 * 768 + 200 * 256) >> 10);
  EXPECT_EQ(pics.At(1, 1).r, (30 * 768 + 50 * 256) >> 10);
  // At its last step FadeOut shows the background alone, whose green is 128. FadeOutIn reaches the
  // same colour at its middle.
  RenderTransition(rkttFadeOut, pics.p, 1024);
  EXPECT_EQ(pics.At(0, 0).g, 128);
  RenderTransition(rkttFadeOutIn, pics.p, 512);
  EXPECT_EQ(pics.At(0, 1).r, 255);
  EXPECT_EQ(pics.At(0, 1).g, 128);
  EXPECT_EQ(pics.At(0, 1).b, 0);
  RenderTransition(rkttFadeIn, pics.p, 512);
  // FadeIn starts from the background, so blue goes from 0 towards 200 and is 100 half way.
  EXPECT_EQ(pics.At(1, 0).b, (0 * 512 + 200 * 512) >> 10);
}

// The random effects draw from the numbers handed in.
TEST(TransitionRenderers, RandomPointsAndBoxesUseTheGivenNumbers) {
  Pictures pics(200, 2);
  std::deque<std::int32_t> numbers;
  // Hands out the queued numbers in order, then zeros; v % n keeps each within the range asked
  // for. The queue is captured by reference, so it must outlive the renders, and the copy given to
  // `boxes` below draws from the same queue.
  pics.p.Random = [&](std::int32_t n) {
    const std::int32_t v = numbers.empty() ? 0 : numbers.front();
    if (!numbers.empty()) numbers.pop_front();
    return v % n;
  };
  RenderTransition(rkttRandomPoints, pics.p, 0);
  // At step 180, Round(180 x 200 x 1 / 1024) = 35 points per row.
  numbers.assign({5, 7});
  RenderTransition(rkttRandomPoints, pics.p, 180);
  // Counts draws, repeats included: 35 are counted although row 0 shows just columns 5, 7 and 0
  // revealed.
  EXPECT_EQ(pics.p.RevealedCount, 35);
  EXPECT_EQ(pics.Row(0).substr(0, 8), "ESSSSESE");  // 5 and 7 first, then 0 for the rest
  // Row 0 has used up both queued numbers, so the draws for row 1 are all 0 and column 7 stays
  // unrevealed there.
  EXPECT_EQ(pics.Row(1)[0], 'E');
  EXPECT_EQ(pics.Row(1)[7], 'S');

  Pictures boxes(32, 16);
  boxes.p.Random = pics.p.Random;
  RenderTransition(rkttRandomBoxes, boxes.p, 0);
  // At step 1024, Round(1024 x 8 x (1024 / 180) / 1024) = 46 boxes; the first at (19 -> 16, 9 -> 8).
  numbers.assign({19, 9});
  RenderTransition(rkttRandomBoxes, boxes.p, 1024);
  EXPECT_EQ(boxes.p.RevealedCount, 46);
  // The first box covers x 16..23 from y = 8. The other 45 draw (0, 0) and fall on the same 8 x 8
  // box in the corner, which row 0 checks.
  EXPECT_EQ(boxes.Row(8), std::string(16, 'S') + std::string(8, 'E') + std::string(8, 'S'));
  EXPECT_EQ(boxes.Row(0).substr(0, 9), "EEEEEEEES");
}

}  // namespace
