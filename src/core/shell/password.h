#pragma once
// Operator passwords are kept as salted, slow hashes:
//   "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
// An empty password stays empty, which means "no password".

#include <string>
#include <string_view>

namespace chenglan {

std::string hashPassword(std::string_view password);
// An empty stored value matches only the empty password.
bool verifyPassword(std::string_view password, std::string_view stored);
bool isPasswordHash(std::string_view stored);

}  // namespace chenglan
