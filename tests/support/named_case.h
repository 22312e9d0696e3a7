// Tables of named cases for GoogleTest's value-parameterised tests. A case struct that derives
// from named_case is printed by its name in a failure's message, and by_case_name gives each
// instance that name:
//
//   struct track_case : named_case { std::string file; bool plays; };
//   const track_case kTracks[] = {{"shipped", "organ.ogg", true}, ...};
//   INSTANTIATE_TEST_SUITE_P(Tracks, Sound, ::testing::ValuesIn(kTracks), by_case_name());
//
// The name is a GoogleTest name: letters, digits and underscores.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct named_case {
  std::string name;
};

// GoogleTest prints a value through operator<< where one is found, the derived cases' too.
inline std::ostream& operator<<(std::ostream& out, const named_case& c) {
  return out << c.name;
}

// The instance's name: its case's name.
struct by_case_name {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};
