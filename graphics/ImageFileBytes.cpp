/*
 * Reads an image file whole into memory, found either by path or through a definition node. Both
 * entry points open a File and end in the same check, which logs one line on failure. On success
 * the caller owns the bytes.
 */
#include "graphics/ImageFileBytes.h"

#include <core/File.h>
#include <core/GOBManager.h>
#include <core/XMLNode.h>
#include <graphics/TextureLog.h>

namespace Zelvo {
namespace {

// The unique_ptr takes over the array that the file hands out; on failure `bytes` keeps what it
// held.
bool readWhole(File& file, ImageFileBytes& bytes) {
  std::uint8_t* data = nullptr;
  int size = 0;
  if (!file.getFILE_DATA(data, size)) {
    return false;
  }
  bytes.data.reset(data);
  bytes.size = size;
  return true;
}

bool readLoaded(TextureLog& log, File& file, std::wstring_view prefix, ImageFileBytes& bytes) {
  if (!file.isLoaded()) {
    log.line(LogLevel::Essential, LogType::Error, {prefix, L" File not loaded"});
    return false;
  }
  if (!readWhole(file, bytes)) {
    log.line(LogLevel::Essential, LogType::Error, {prefix, L" cant get FileData"});
    return false;
  }
  return true;
}

}  // namespace

bool readImageFile(TextureLog& log, GOBManager& files, const std::wstring& path,
                   std::wstring& fileName, ImageFileBytes& bytes) {
  File file(path);
  // A failed load leaves `fileName` unchanged and is logged by readLoaded, which tests the file
  // again.
  if (file.loadFile(path, files.getOrder(L"DEFAULT"))) {
    fileName = file.getFilePath();
  }
  return readLoaded(log, file, L"", bytes);
}

bool readDefinitionFile(TextureLog& log, const XMLNode& definition, std::wstring_view prefix,
                        std::wstring& fileName, ImageFileBytes& bytes) {
  const XMLNode* fileNode = definition.getChild(L"FILE");
  if (!fileNode) {
    return false;
  }
  File file(fileNode);
  // Set before the load is checked, so the caller has the path even on failure.
  fileName = file.getFilePath();
  return readLoaded(log, file, prefix, bytes);
}

}  // namespace Zelvo
