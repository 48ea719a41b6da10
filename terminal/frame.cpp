#include "terminal/frame.h"

namespace zelto {

void Frame::append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (size_ == bytes_.size()) flush();  // a frame larger than the buffer goes in parts
        std::size_t n = bytes_.size() - size_;
        if (n > bytes.size()) n = bytes.size();
        for (std::size_t i = 0; i < n; ++i) bytes_[size_ + i] = bytes[i];
        size_ += n;
        bytes.remove_prefix(n);
    }
}

void Frame::flush() {
    if (size_ == 0) return;
    host_.write({bytes_.data(), size_});
    size_ = 0;
}

}  // namespace zelto
