// The failure code that library code throws, for tests of calls that fail by throwing.
#pragma once

namespace kvcg::test {

// The int that `call` throws; 0 when it throws none.
template <class Call>
int CodeOf(Call&& call) {
  try {
    call();
  } catch (int code) {
    return code;
  }
  return 0;
}

}  // namespace kvcg::test
