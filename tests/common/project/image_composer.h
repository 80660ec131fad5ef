#pragma once
// Test-side composer of sound images and KSQ packages, written straight from the byte layout of
// the image and the package and independent of the program's builder. Tests use it to make
// fixtures the builder would never make: older images without CV-set block, shifted loco-set
// tables, short steam records, both diesel forms, odd script headers, corrupt headers.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace composer {

using Bytes = std::vector<std::uint8_t>;

// ---- records ----
// Steam record: chuff count, N thresholds, 255, 3 x (N + 1) sample references, a last byte.
Bytes steam_record(std::uint8_t chuffs, const std::vector<std::uint8_t>& thresholds,
                   const std::vector<std::uint8_t>& samples, std::uint8_t last = 0);
// Diesel record of S steps: 60 bytes for S up to 10, else 110. Samples from byte 5, factors at
// 38 + 2k, thresholds at 39 + 2k (short form) or 69 + 2k (long form), written in that order.
Bytes diesel_record(std::uint8_t steps, std::uint8_t gear, std::uint8_t flags,
                    const std::vector<std::uint8_t>& samples,
                    const std::vector<std::uint8_t>& factors,
                    const std::vector<std::uint8_t>& thresholds);
// Switch-gear record: 5 carried bytes, sample entry 32, sample entries 0..31.
Bytes switchgear_record(const std::array<std::uint8_t, 5>& head, std::uint8_t sample32,
                        const std::array<std::uint8_t, 32>& samples);
// Loco-set record of 187 bytes; value(cv) gives the CVs 269-286, 315-342, 513-604, 738-767.
Bytes lokset_record(std::uint8_t kind, std::uint8_t cv724,
                    const std::function<std::uint8_t(int cv)>& value, std::uint8_t soundabl063);

struct Event {
  std::uint8_t flag = 0;
  std::uint32_t pos = 0;  // in samples; written as record address + 10 + pos x width
  std::uint8_t b1 = 0, b2 = 0, out = 0, state = 0;
};

struct Sample {
  int num = 0;
  std::uint8_t kind = 1;
  std::uint8_t init = 0;  // bit 7 16-bit, bit 5 44.1 kHz, bit 2 22.05 kHz
  Bytes data;             // raw bytes: 8-bit unsigned or 16-bit little-endian
  std::uint32_t loop_start = 0, loop_end = 0;
  std::uint8_t id0 = 0, id1 = 0;
  std::string name;  // Windows-1252 bytes
  bool user = false;
  int shares = 0;  // kind-255 entry that points at the record of this (earlier written) sample
  std::array<Event, 2> events{};
};

struct Script {
  std::vector<std::array<std::uint8_t, 8>> states;  // command, parameters 0..6
  std::optional<std::uint16_t> declared;            // state count written instead of the real one
  std::uint8_t reserved = 7;
};

struct Image {
  std::string name;                   // project name, Windows-1252 bytes
  std::array<std::uint8_t, 1024> cvs{};  // CV n at n - 1
  std::optional<Bytes> cvset_block;   // placed at the next 4096 boundary
  std::vector<std::pair<int, Bytes>> steam;       // set index, record
  std::vector<std::pair<int, Bytes>> diesel;      // set index, record
  std::vector<std::pair<int, Bytes>> loksets;     // slot, record
  std::vector<std::pair<int, Bytes>> switchgear;  // set index, record
  std::uint8_t events_per_sample = 2, event_bytes = 8;
  std::vector<Script> scripts;
  std::vector<Sample> samples;  // records in this order
  Bytes mfx, gui;
  std::uint8_t ersteller = 0, minversion = 0;
  std::array<std::uint8_t, 3> coll_id{};
  int lokset_shift = 0;  // every loco-set directory entry is written this much too low
};

// The image bytes; every address the layout names is filled in.
Bytes compose(const Image& img);

// Addresses the composer chose, for tests that check where things landed.
struct Placed {
  std::uint32_t cv_block = 0;
  std::vector<std::uint32_t> steam, diesel, loksets, switchgear, samples;
  std::uint32_t event_table = 0, scripts = 0;
};
Bytes compose(const Image& img, Placed& where);

// ---- packages ----
struct Section {
  Bytes bytes;
  std::uint32_t count = 0;  // entries of a name table (or the documentation length)
};
struct Package {
  std::string kennung = "SP";
  std::uint16_t decoderklasse = 2;
  std::uint8_t decodertyp = 0;
  std::array<std::uint8_t, 4> crc{};
  std::uint16_t zeiger_next = 0;
  Bytes image;
  std::vector<std::array<std::uint8_t, 3>> cv_list;  // number - 1 (2 bytes), value
  std::optional<Section> sample_names, author, mail, script_names, fa_names, set_names,
      sm_names, ft_names, doku;
};
Bytes compose_package(const Package& p);

// Name-table entries.
Bytes counted(const std::string& cp1252);
Bytes sample_name_entry(std::uint16_t num, const std::string& cp1252);
Bytes index_name_entry(std::uint8_t index, const std::string& cp1252);

// Big-endian helpers for patching headers.
void put32(Bytes& b, std::size_t at, std::uint32_t v);
void put16(Bytes& b, std::size_t at, std::uint16_t v);

}  // namespace composer
