/*
 * Encodes bytes into Base64 text with OpenSSL's EVP_EncodeBlock.
 */
#include "http/base64.h"

#include <openssl/evp.h>

std::string base64Encode(std::string_view bytes) {
    // Four characters per started group of three bytes, plus the NUL EVP_EncodeBlock writes: 5
    // bytes need 8 + 1.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}
