#pragma once
// Ground for the package tests: the shipped CV-definition files, the start-up project made by the
// package-file object, and helpers to fill a project, read files and find bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "tests/common/project/image_composer.h"
#include "tests/support/test_env.h"

class PackageTest : public testenv::ContextTest {
 protected:
  void SetUp() override;

  static cls_project& p() { return *common_ctx().AktProject; }
  std::string path(const std::string& name) const { return tmp() + name; }

  static std::vector<std::uint8_t> bytes_of(const std::string& file);
  static void write_bytes(const std::string& file, const std::vector<std::uint8_t>& b);
  static long long u32(const std::vector<std::uint8_t>& b, std::size_t at);
  static long long u16(const std::vector<std::uint8_t>& b, std::size_t at);
  static long long le24(const std::vector<std::uint8_t>& b, std::size_t at);

  // A sample that holds its own data: count values, 16-bit (little-endian ramp) or 8-bit.
  static cls_sample& add_sample(Integer n, bool wide, Long count, Byte rate_bits, Integer art = 1);

  // The sound sets of the rich project as a composed image.
  static composer::Image rich_image();
  // Writes a composed package and loads it; the result of the load.
  bool load_bytes(const std::vector<std::uint8_t>& file, const std::string& name = "composed.ksq");

  // A project carrying everything a package can hold: sound sets taken from a composed image,
  // steam, diesel and CV loco sets with their sequences in CV 768, 8- and 16-bit samples at all
  // three rates with loops and events, a user sample and a shared record, named scripts, a cab
  // display type, an mfx block, documentation with umlauts, every name table and both author
  // texts. tr picks the decoder line.
  void make_rich_project(bool tr);

  cls_ksq_file ksq;
};
