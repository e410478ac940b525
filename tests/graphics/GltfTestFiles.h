#pragma once
// Small glTF files for the mesh registry's tests, written as text with the
// binary buffer inside as a data: address, or as GLB with the buffer in its
// binary chunk.
//
//   GltfFile file;
//   const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
//   std::string text = file.text(R"("meshes": [...], "nodes": [...])");
//   std::string binary = file.glb(R"("meshes": [...], "nodes": [...])");

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <platform/d3dx9/ImageFile.h>

namespace graphics_test {

class GltfFile {
 public:
  // A view and an accessor of 32-bit floats; answers the accessor's index.
  int floats(const std::vector<float>& values, const std::string& type) {
    return add(values.data(), values.size() * 4, 5126, values.size() / componentsOf(type), type);
  }
  // 16-bit unsigned integers (indices, joints).
  int shorts(const std::vector<std::uint16_t>& values, const std::string& type) {
    return add(values.data(), values.size() * 2, 5123, values.size() / componentsOf(type), type);
  }
  // A buffer view of raw bytes (an image file); answers the view's index.
  int view(const std::vector<std::uint8_t>& bytes) {
    place(bytes.data(), bytes.size());
    return static_cast<int>(views_.size() - 1);
  }
  // An accessor of its own, for broken ones.
  void rawAccessor(const std::string& json) { accessors_.push_back(json); }

  // The whole file: asset, buffer, views and accessors, then `rest` (more
  // top-level members, without the leading comma).
  std::string text(const std::string& rest, const std::string& bufferUri = "") const {
    const std::string uri =
        bufferUri.empty() ? "data:application/octet-stream;base64," + base64(bytes_) : bufferUri;
    return json(R"(, "uri": ")" + uri + R"(")", rest);
  }

  // The same as GLB: a JSON chunk, then the buffer as the binary chunk.
  std::string glb(const std::string& rest) const {
    std::string content = json("", rest);
    content.resize((content.size() + 3) / 4 * 4, ' ');
    std::string binary(bytes_.begin(), bytes_.end());
    binary.resize((binary.size() + 3) / 4 * 4, '\0');
    std::string out = "glTF";
    const auto word = [&out](std::size_t value) {
      for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
      }
    };
    word(2);
    word(12 + 8 + content.size() + 8 + binary.size());
    word(content.size());
    out += "JSON" + content;
    word(binary.size());
    out += std::string("BIN\0", 4) + binary;
    return out;
  }

 private:
  static std::size_t componentsOf(const std::string& type) {
    return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 16;
  }

  std::string json(const std::string& bufferUri, const std::string& rest) const {
    const std::string head = R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": )" +
                             std::to_string(bytes_.size()) + bufferUri + R"(}], "bufferViews": [)" +
                             join(views_) + R"(], "accessors": [)" + join(accessors_) + "]";
    return head + (rest.empty() ? "" : ", " + rest) + "}";
  }

  void place(const void* data, std::size_t size) {
    while (bytes_.size() % 4 != 0) {
      bytes_.push_back(0);
    }
    const std::size_t offset = bytes_.size();
    bytes_.resize(offset + size);
    std::memcpy(bytes_.data() + offset, data, size);
    views_.push_back(R"({"buffer": 0, "byteOffset": )" + std::to_string(offset) +
                     R"(, "byteLength": )" + std::to_string(size) + "}");
  }

  int add(const void* data, std::size_t size, int componentType, std::size_t count,
          const std::string& type) {
    place(data, size);
    accessors_.push_back(R"({"bufferView": )" + std::to_string(views_.size() - 1) +
                         R"(, "componentType": )" + std::to_string(componentType) +
                         R"(, "count": )" + std::to_string(count) + R"(, "type": ")" + type +
                         R"("})");
    return static_cast<int>(accessors_.size() - 1);
  }

  static std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
      out += (out.empty() ? "" : ", ") + part;
    }
    return out;
  }

  static std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
      const std::uint32_t chunk = (bytes[i] << 16) |
                                  (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                  (i + 2 < bytes.size() ? bytes[i + 2] : 0);
      out += digits[(chunk >> 18) & 63];
      out += digits[(chunk >> 12) & 63];
      out += i + 1 < bytes.size() ? digits[(chunk >> 6) & 63] : '=';
      out += i + 2 < bytes.size() ? digits[chunk & 63] : '=';
    }
    return out;
  }

  std::vector<std::uint8_t> bytes_;
  std::vector<std::string> views_;
  std::vector<std::string> accessors_;
};

// A 2x2 PNG of four colours (0xAARRGGBB, row by row).
inline std::vector<std::uint8_t> twoByTwoPng(const std::vector<D3DCOLOR>& texels) {
  platform::d3dx9::DecodedImage image;
  image.info.Width = 2;
  image.info.Height = 2;
  image.info.Depth = 1;
  image.info.MipLevels = 1;
  image.info.Format = D3DFMT_A8R8G8B8;
  image.info.ResourceType = D3DRTYPE_TEXTURE;
  image.surfaces.resize(1);
  image.surfaces[0].width = 2;
  image.surfaces[0].height = 2;
  image.surfaces[0].rowPitch = 8;
  image.surfaces[0].slicePitch = 16;
  image.surfaces[0].bytes.resize(16);
  std::memcpy(image.surfaces[0].bytes.data(), texels.data(), 16);
  std::vector<BYTE> png;
  platform::d3dx9::encodeImage(D3DXIFF_PNG, image, png);
  return png;
}

}  // namespace graphics_test
