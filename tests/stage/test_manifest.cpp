/*
 * Parses manifests written in the tests and checks both the model that comes out and the errors
 * for bad input. Accepted input is read back through symbols, labels, stops, elements and tweened
 * transforms. Rejected input must throw ManifestError with a message that names the place and the
 * problem, and the tests look for a part of that message rather than the whole. Long or
 * unprintable values must be shortened or escaped before they are quoted.
 */
#include <gtest/gtest.h>

#include "stage/manifest.h"

using stage::Manifest;
using stage::ManifestError;

// "main" uses "button" before it is defined, so the reference can only be resolved once the later
// symbol is known.
TEST(Manifest, ReadsSymbolsLabelsStopsAndElements) {
  const Manifest m = Manifest::parse(R"({
    "stage": {"width": 720, "height": 1280, "background": "#102030"},
    "symbols": {
      "main": {"frames": 9, "labels": {"home": 9}, "stops": [1, 9],
               "elements": [{"name": "btn", "symbol": "button", "from": 2, "to": 9,
                             "keys": [{"frame": 2, "x": 10, "alpha": 0.5}, {"frame": 6, "x": 50}]}]},
      "button": {"class": "knob", "onDemand": true, "elements": [{"shape": {"kind": "ellipse", "w": 40, "h": 20, "fill": "#ff000080"}}]}
    }
  })");
  const stage::Symbol& main = m.main();
  EXPECT_EQ(main.frames, 9);
  EXPECT_EQ(main.frameOfLabel("home"), 9);
  // Frames count from 1, which leaves 0 free to mean that there is no such label.
  EXPECT_EQ(main.frameOfLabel("nowhere"), 0);
  EXPECT_TRUE(main.stopsAt(9));
  EXPECT_FALSE(main.stopsAt(5));
  ASSERT_EQ(main.elements.size(), 1u);
  // The keys put x at 10 on frame 2 and at 50 on frame 6. Frame 4 is halfway, so x is 10 + 40 * 2
  // / 4 = 30.
  const stage::Element& el = main.elements[0];
  // The element holds a pointer to the same symbol object that find returns, not a copy of it.
  EXPECT_EQ(el.symbol, m.find("button"));
  EXPECT_EQ(m.find("button")->className, "knob");
  EXPECT_TRUE(m.find("button")->onDemand);
  // A symbol that leaves out "onDemand" gets false.
  EXPECT_FALSE(main.onDemand);
  EXPECT_EQ(m.background().g, 0x20);
  // Tweened between keys; missing fields repeat the previous key; held after the last key.
  EXPECT_DOUBLE_EQ(el.transformAt(4).x, 30);
  // Only the key on frame 2 gives alpha. The key on frame 6 repeats it, so the tween runs from 0.5
  // to 0.5.
  EXPECT_DOUBLE_EQ(el.transformAt(4).alpha, 0.5);
  EXPECT_DOUBLE_EQ(el.transformAt(9).x, 50);
  // The fill has eight digits, and the last pair is the alpha: 80 in hex. Six digits, as in the
  // background, carry none.
  EXPECT_EQ(m.find("button")->elements[0].primitive.fill.a, 0x80);
}

// A cover's convex polygons come as the triangles fanned from each one's first point.
TEST(Manifest, ReadsAnImagesCoverAsTriangles) {
  const Manifest m = Manifest::parse(R"({"symbols": {"main": {"elements": [{"image": {"file": "a.svg",
      "cover": [[[0, 0], [1, 0], [1, 1], [0, 1]], [[0.5, 0], [1, 0.5], [0.5, 1]]]}}]}}})");
  // The result is one flat list in which each three points make a triangle; nothing marks where
  // one polygon ends and the next begins.
  const std::vector<stage::Point>& cover = m.main().elements[0].primitive.cover;
  // A polygon of n points gives n - 2 triangles. The square gives 0-1-2 and 0-2-3, six points, and
  // the triangle gives its own three, so nine in all.
  const std::vector<std::pair<double, double>> want = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1},
                                                       {0.5, 0}, {1, 0.5}, {0.5, 1}};
  // The loop indexes both lists up to the expected size, so a wrong size has to end the test here.
  ASSERT_EQ(cover.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(cover[i].x, want[i].first) << i;
    EXPECT_DOUBLE_EQ(cover[i].y, want[i].second) << i;
  }
}

// Each row is a manifest with one fault and the text its error must contain. To cover a new check,
// add a row with the fault alone, so that no other check answers first.
TEST(Manifest, RejectsMalformedInputNamingThePlace) {
  struct Case {
    const char* json;
    // A part of the message, so wording around it may change without touching the table.
    const char* expected;
  };
  const Case cases[] = {
      {R"({"symbols": )", "not valid JSON"},
      // A syntax error says where it is and what was found there.
      {"{\"symbols\": {\n  \"main\": {\"frames\": 2,}\n}}", "not valid JSON at line 2, column 24: Missing a name"},
      {"{\"symbols\": {\"main\": {\"class\": \"\xff\"}}}", "Invalid encoding in string"},
      {R"({"symbols": {"main": {"frames": 2}, "main": {"frames": 3}}})", "symbol \"main\": is defined twice"},
      {R"({"symbols": {"main": {"elements": [{"symbol": "ghost"}]}}})", "unknown symbol \"ghost\""},
      {R"({"symbols": {"main": {"frames": 3, "elements": [{"name": "a", "shape": {}, "to": 4}]}}})",
       "symbol \"main\", element 1 \"a\": frame span 1-4"},
      {R"({"symbols": {"main": {"frames": 3, "labels": {"end": 7}}}})", "label \"end\" is out of range"},
      {R"({"symbols": {"main": {"elements": [{"shape": {"fill": "red"}}]}}})", "bad colour \"red\""},
      {R"({"symbols": {"main": {"elements": [{"image": {"file": "../x.svg"}}]}}})", "inside the art folder"},
      {R"({"symbols": {"main": {"elements": [{"shape": {}, "text": {}}]}}})", "exactly one of"},
      {R"({"symbols": {"main": {"elements": [{"image": {"file": "a.svg", "cover": [[0, 0]]}}]}}})",
       "each polygon of \"cover\" must be an array of at least three points"},
      {R"({"symbols": {"main": {"elements": [{"image": {"file": "a.svg", "cover": [[[0, 0], [1, 0], [0, 1.5]]]}}]}}})",
       "must lie in the box"},
      {R"({"symbols": {"main": {"elements": [{"image": {"file": "a.svg", "cover": [[[0, 0], [1, 0], [0.5, 0.2], [0, 1]]]}}]}}})",
       "must be convex"},
      {R"({"symbols": {"main": {"elements": [{"image": {"file": "a.svg", "cover": [[[0, 0], [1, "a"], [0, 1]]]}}]}}})",
       "a pair of numbers"},
      {R"({"symbols": {"other": {}}})", "main symbol \"main\" does not exist"},
      {R"({"symbols": {"main": {"onDemand": 1}}})", "\"onDemand\" must be true or false"},
      {R"({"symbols": {"main": {"input": "no"}}})", "\"input\" must be true or false"},
      {R"({"symbols": {"main": {"frames": 2e444}}})", "not valid JSON"},
      {R"({"symbols": {"main": {"frames": 2000000000}}})", "symbol \"main\": \"frames\" must be a whole number"},
      {R"({"symbols": {"main": {"frames": 1e300}}})", "\"frames\" must be a whole number"},
      {R"({"symbols": {"main": {"frames": 2, "elements": [{"shape": {}, "from": 1.5}]}}})", "\"from\" must be a whole"},
      {R"({"symbols": {"main": {"elements": [{"shape": {}, "keys": [{"frame": -1e12}]}]}}})", "\"frame\" must be"},
      // Fields of the wrong JSON type.
      {R"({"symbols": {"main": {"elements": [{"name": 5, "shape": {}}]}}})", "element 1: \"name\" must be a string"},
      {R"({"symbols": {"main": {"elements": [{"symbol": 5}]}}})", "element 1: \"symbol\" must be a string"},
      {R"({"symbols": {"main": {"elements": [5]}}})", "symbol \"main\", element 1: an element must be an object"},
      {R"({"symbols": {"main": {"elements": {}}}})", "symbol \"main\": \"elements\" must be an array"},
      {R"({"symbols": {"main": {"labels": ["home"]}}})", "\"labels\" must be an object"},
      {R"({"symbols": {"main": {"stops": 3}}})", "\"stops\" must be an array"},
      {R"({"symbols": {"main": 7}})", "symbol \"main\": a symbol must be an object"},
      {R"({"symbols": {"main": {"class": []}}})", "\"class\" must be a string"},
      {R"({"symbols": {"main": {"elements": [{"shape": 1}]}}})", "a shape must be an object"},
      {R"({"symbols": {"main": {"elements": [{"text": {"bold": "yes"}}]}}})", "\"bold\" must be true or false"},
      {R"({"symbols": {"main": {"elements": [{"shape": {}, "keys": [{"tween": 1}]}]}}})", "\"tween\" must be"},
      {R"({"main": 3, "symbols": {"main": {}}})", "\"main\" must be a string"},
      {R"([1, 2])", "the manifest must be an object"},
      // Symbols that contain themselves.
      {R"({"symbols": {"main": {"elements": [{"symbol": "main"}]}}})", "contains itself (main > main)"},
      {R"({"symbols": {"main": {"elements": [{"symbol": "a"}]}, "a": {"elements": [{"symbol": "b"}]},
          "b": {"elements": [{"symbol": "a"}]}}})", "contains itself (a > b > a)"},
  };
  for (const Case& c : cases) {
    try {
      Manifest::parse(c.json);
      // Reached only if parse did not throw. The failure is recorded without leaving the loop, so
      // the remaining rows are still tried.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const ManifestError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(Manifest, MessagesQuoteOnlyAnExcerptOfALongValue) {
  const std::string huge(100000, 'q');
  try {
    // The long value stands inside proper quotes, so the JSON is valid and the error comes from
    // looking up the symbol.
    Manifest::parse(R"({"symbols": {"main": {"elements": [{"symbol": ")" + huge + R"("}]}}})");
    ADD_FAILURE() << "accepted";
  } catch (const ManifestError& e) {
    // The limit covers the whole message, including the place it names, against a value of 100000
    // characters.
    EXPECT_LT(std::string(e.what()).size(), 200u);
    EXPECT_NE(std::string(e.what()).find("unknown symbol \"qqqq"), std::string::npos) << e.what();
  }
  // A control character in the art cannot reach the terminal as it is.
  try {
    Manifest::parse(R"({"symbols": {"main": {"elements": [{"symbol": "\u001b[2Jx"}]}}})");
    ADD_FAILURE() << "accepted";
  } catch (const ManifestError& e) {
    // The doubled backslash stands for a single one: the message must spell the character out as
    // visible text.
    EXPECT_NE(std::string(e.what()).find("unknown symbol \"\\x1B[2Jx\""), std::string::npos) << e.what();
  }
}
