// Packed data carried as base64 text (RFC 4648 alphabet, "=" padding): the form in which recorded
// input words travel in the third argument of a placement record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Decodes base64 as the readers of recorded input do: only a text whose length is a multiple of 4
// decodes; it is read four characters at a time and the first character outside the alphabet
// (the padding included) ends the decoding.
std::vector<uint8_t> DecodeBase64(std::string_view text);
std::string EncodeBase64(const uint8_t* data, size_t size);

// Unpacks packed data given as base64 text. `*data` points into one process-wide buffer that is
// reused (grown, never shrunk) by every call and stays valid until the next call; `*size` is the
// payload length. A text that is not a valid packed container gives data = null and size = 0.
// Thread: game thread only (the buffer is shared).
void DecodeCompressedText(const std::wstring& text, const uint8_t** data, uint64_t* size);

// The writer's side: packs `size` bytes and returns them as base64 text.
std::wstring EncodeCompressedText(const void* payload, size_t size);
