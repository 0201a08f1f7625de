#pragma once
// Builders for address book tests: QV.ADR records of 768 bytes whose bytes
// outside the name and Internet address fields are random (they belong to the
// mail reader and must come back unchanged), and PYXLET.INT records.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pyxlet::address_testing {

// A record: count byte, name NUL padded to 50 at 1, address NUL padded to 60
// at 72, every other byte drawn from the seed.
inline std::string adrRecord(const std::string& name, const std::string& internet, uint32_t seed) {
  std::mt19937 random(seed);
  std::string r(768, '\0');
  for (char& c : r) c = static_cast<char>(random() & 0xFF);
  r[0] = static_cast<char>(name.size());
  std::string n = name.substr(0, 50);
  n.resize(50, '\0');
  r.replace(1, 50, n);
  std::string a = internet.substr(0, 60);
  a.resize(60, '\0');
  r.replace(72, 60, a);
  return r;
}

struct AdrEntry {
  std::string name, internet;
};

// The records of a book, record i built with seed 1000 + i.
// The record with another name, as the sync writes it: name NUL padded,
// count byte its length, the rest of the record as it was.
inline std::string named(std::string record, const std::string& name) {
  std::string field = name;
  field.resize(50, '\0');
  record.replace(1, 50, field);
  record[0] = static_cast<char>(name.size());
  return record;
}

inline std::vector<std::string> adrRecords(const std::vector<AdrEntry>& entries) {
  std::vector<std::string> records;
  for (size_t i = 0; i < entries.size(); ++i)
    records.push_back(adrRecord(entries[i].name, entries[i].internet, static_cast<uint32_t>(1000 + i)));
  return records;
}

inline std::string joined(const std::vector<std::string>& records) {
  std::string all;
  for (const std::string& r : records) all += r;
  return all;
}

// A PYXLET.INT record written out by hand from its layout.
inline std::string intLine(const std::string& address, const std::string& first, const std::string& last) {
  auto pad = [](std::string s) {
    s.resize(50, ' ');
    return s;
  };
  return pad(address) + "|" + pad(first) + "|" + pad(last) + "|\r\n";
}

inline std::string intHeaderBytes() {
  const std::string rule(50, '-');
  return intLine("AddressBookAutoAdd in QV.CFG should be enabled.", "Do NOT modify this file, please!", " ") +
         intLine(rule, rule, rule);
}

}  // namespace pyxlet::address_testing
