/*
 * Stores pictures of palette indexes as 4-bit PNG files and loads them back through libpng. Both
 * directions keep libpng's order: create the structures, set the error jump, attach the file,
 * handle the header, then the rows and the end. In memory a pixel takes a whole byte, and libpng's
 * packing converts to and from the smaller form in the file.
 */
#include "indexed_png.h"

#include <cstdio>
#include <png.h>

namespace {

// Closes the handle on every return path, the one taken after a libpng error included.
struct File {
  explicit File(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {}
  ~File() {
    if (f) std::fclose(f);
  }
  FILE* f;
};

} // namespace

bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture,
                     const PngPalette& palette) {
  File file(path, "wb");
  if (!file.f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 when first called; a later libpng error jumps back here with another value, and
  // the structures are freed.
  if (!info || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, picture.width, picture.height, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  // Lets each row be passed as one index a byte; libpng packs two into each byte, so 5 pixels
  // become 3 bytes.
  png_set_packing(png);
  // Rows are taken straight from `values`, which must hold width times height entries.
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, &picture.values[static_cast<size_t>(y) * picture.width]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadIndexedPng(const std::string& path, IndexedPicture& picture) {
  picture = {};
  File file(path, "rb");
  if (!file.f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    // An error part way through the rows would otherwise leave half a picture.
    picture = {};
    return false;
  }
  png_init_io(png, file.f);
  png_read_info(png, info);
  // A palette file of 8 bits a pixel is refused however few colours it uses, and an interlaced one
  // because the rows are read in a single pass.
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                       png_get_bit_depth(png, info) <= 4 &&
                       png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (!indexed) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_packing(png); // one byte a pixel, the palette index itself
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  picture.values.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  for (int y = 0; y < picture.height; ++y)
    png_read_row(png, &picture.values[static_cast<size_t>(y) * picture.width], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
