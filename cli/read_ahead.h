#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillmark::cli {

// Hands a text made in parts to `consume` while the next parts are made on a
// second thread: reading and decoding a large file then overlap the work on
// what came before. `produce` calls the function it gets with each part, in
// order; an exception in either side ends both and is thrown here. Where no
// second thread can be started, the parts are made and consumed in turn.
void ReadAhead(const std::function<void(const std::function<void(std::string&&)>&)>& produce,
               const std::function<void(std::string_view)>& consume);

}  // namespace quillmark::cli
