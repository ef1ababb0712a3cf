// The one translation unit that compiles stb_truetype (and the rectangle packer its atlas
// baking uses).
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
