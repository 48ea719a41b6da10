/*
 * Resolves an Esc and the key after it into one key; keys without a character fall to default.
 */
#include "terminal/keys.h"

namespace zelto {

Key key_after_esc(Key next) {
    switch (key_char(next)) {
        case 'H': return Key::up;
        case 'P': return Key::down;
        case 'K':
        case 'M':
        case 'S':
        case 'T':
        case 'U':
        case 'V':
        case 'W': return Key::other;
        default: return Key::esc;
    }
}

}  // namespace zelto
