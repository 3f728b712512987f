/*
 * Reads the answer to an e-mail code request and compares two such answers.
 */
#include "Account/AccountEmailCodeRequest.hpp"

#include "Account/AccountText.hpp"

namespace zelvora {

AccountEmailCodeRequest AccountEmailCodeRequest::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountEmailCodeRequest request;
  request.ok = reader.required<bool>("ok");
  request.message = reader.required<std::string>("message");
  return request;
}

// Written out because message goes through AccountText::same, which a defaulted comparison would
// not call.
bool operator==(const AccountEmailCodeRequest& lhs, const AccountEmailCodeRequest& rhs) {
  return lhs.ok == rhs.ok && AccountText::same(lhs.message, rhs.message);
}

} // namespace zelvora
