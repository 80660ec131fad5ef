/*
 * Decodes RailCom answers from the link's token lists and passes the values to their receivers.
 * decode maps the hex bytes through RailComTable into an 8-symbol array; if any channel-2 symbol
 * is 255, it logs three lines and drops the answer. Otherwise it walks the channel-2 symbols from
 * index 2, datagram by datagram. The ID in the upper bits of each first symbol decides how many
 * symbols to consume and where the value goes. Railcom_Cmd first picks the cab by address;
 * accessory answers never reach a cab.
 */
#include "common/dcc/cls_Railcom.h"

namespace dcc {

namespace {

// A failure inside one answer (a missing token, a byte above 255, a datagram past symbol 7): the
// rest of that answer is dropped silently, values already passed on stay passed.
struct Decode_End {};

// The "&H" prefix makes vb::Val read the token as hex, e.g. "3C" gives 60. An overflow, a negative
// result or a result above 255 ends the answer.
Integer byte_token(const std::vector<std::string>& tokens, std::size_t i) {
  if (i >= tokens.size()) throw Decode_End{};
  double v = 0;
  try {
    v = vb::Val("&H" + tokens[i]);
  } catch (const vb::OverflowError&) {
    throw Decode_End{};
  }
  if (v < 0 || v > 255) throw Decode_End{};
  return static_cast<Integer>(v);
}

}  // namespace

cls_Railcom::cls_Railcom(const Debug_Log* log) : log_(log) { InitRailComTable(); }

void cls_Railcom::log(const std::string& line) const {
  if (log_) log_->Print_List(line);
}

void cls_Railcom::Railcom_Cmd(Integer adresse, const std::vector<std::string>& tokens) {
  RC_Cab* cab = nullptr;
  if (Fahrpulte) {
    for (RC_Cab* c : Fahrpulte()) {
      if (c && c->Akt_Lokadresse() == adresse) {
        cab = c;
        break;
      }
    }
  }
  decode(tokens, cab, false);
}

void cls_Railcom::Railcom_WeichenCmd(Integer, const std::vector<std::string>& tokens) {
  decode(tokens, nullptr, true);
}

void cls_Railcom::decode(const std::vector<std::string>& tokens, RC_Cab* cab, bool accessory) {
  // An answer with fewer than 9 tokens is dropped before any decoding. With exactly 9, the sixth
  // channel-2 byte is missing and byte_token ends the answer, unless a "00" stops the loop
  // earlier.
  if (tokens.size() < 9) return;
  std::array<Integer, 8> s{};
  try {
    // When the first channel-1 byte is "00", both channel-1 symbols stay 0. The walk starts at
    // index 2, so channel 1 only shows up in the error log.
    if (tokens[2] != "00") {
      s[0] = RailComTable[static_cast<std::size_t>(byte_token(tokens, 2))];
      s[1] = RailComTable[static_cast<std::size_t>(byte_token(tokens, 3))];
    }
    int received = 0;
    int error_pos = -1;
    for (int i = 0; i < 6; ++i) {
      const std::size_t at = 4 + static_cast<std::size_t>(i);
      // A "00" ends the received bytes. received counts the symbols before it, so the walk covers
      // only those: with three bytes and then "00", it walks s[2] to s[4].
      if (at < tokens.size() && tokens[at] == "00") break;
      const Integer v = RailComTable[static_cast<std::size_t>(byte_token(tokens, at))];
      s[static_cast<std::size_t>(2 + i)] = v;
      // A table value of 255 marks a byte that is not a valid code. error_pos keeps the last such
      // position, counted from 0 within channel 2.
      if (v == 255) error_pos = i;
      ++received;
    }
    if (error_pos >= 0) {
      log("RC Datenfehler Pos: " + std::to_string(error_pos));
      std::string line;
      for (const std::string& t : tokens) line += (line.empty() ? "" : " ") + t;
      log("RC Daten: " + line);
      std::string symbols;
      for (Integer v : s) symbols += std::to_string(v) + " ";
      log("RC Decode: " + symbols);
      return;
    }
    auto sym = [&](int i) -> Integer {
      // Only an index above 7 ends the walk; a datagram that needs more symbols than channel 2
      // holds stops there.
      if (i > 7) throw Decode_End{};
      return s[static_cast<std::size_t>(i)];
    };
    // Two bits from the first symbol and six from the next give one byte. For example, symbols 2
    // and 21 give 2 * 64 + 21 = 149.
    auto value = [&](int i) -> Integer { return static_cast<Integer>((sym(i) & 3) * 64 + sym(i + 1)); };
    int k = 2;
    while (k < 2 + received) {
      // The upper four bits of the six-bit symbol.
      const int id = sym(k) / 4;
      switch (id) {
        case 0: {
          const Integer v = value(k);
          if (!accessory) {
            if (cab) cab->RC_POM_CV(v);
          } else if (WeichenCVDest == 0 || WeichenCVDest == 1) {
            auto& to = Weichen_CV_Read_Antwort[static_cast<std::size_t>(WeichenCVDest)];
            if (to) to(v);
          }
          k += 2;
          break;
        }
        case 1:
          if (Search_active) {
            // A re-rail answer takes six symbols: the address is sym(k+1) * 256 + value(k+2) and
            // the time is value(k+4). Outside a search, the eight-symbol skip always ends the
            // walk.
            const Integer adresse = static_cast<Integer>(sym(k + 1) * 256 + value(k + 2));
            const Integer zeit = value(k + 4);
            log("RC Aufgleissuche Adr=" + std::to_string(adresse) + " Zeit=" + std::to_string(zeit) + "s");
            if (RC_Aufgleis) RC_Aufgleis(adresse, zeit);
            k += 6;
          } else {
            k += 8;
          }
          break;
        case 3: {
          const Integer v = value(k);
          // Speed and dynamic values of an accessory answer have no receiver.
          if (!accessory && cab) cab->RC_Speed(RC_SpeedCode(v));
          k += 2;
          break;
        }
        case 7: {
          const Integer v = value(k);
          const Integer subindex = sym(k + 2);
          if (!accessory) RC_Dyn(cab, subindex, v);
          k += 3;
          break;
        }
        case 14:
          k += 2;
          break;
        default:  // 8 to 11 (extended POM answers) and the rest: six symbols
          k += 6;
          break;
      }
    }
  } catch (const Decode_End&) {
  }
}

void cls_Railcom::RC_Dyn(RC_Cab* cab, Integer subindex, Integer value) {
  if (!cab) return;
  switch (subindex) {
    case 0: cab->RC_Speed(value); break;
    case 1: cab->RC_Speed(static_cast<Integer>(value + 256)); break;
    case 7: cab->RC_Stat(value); break;
    case 21: cab->RC_Alarm(value); break;
    // Offsets per subindex: subindex 26 with 70 reports 20, subindex 46 adds 50, and subindex 1
    // adds 256 to the speed.
    case 26: cab->RC_Temp(static_cast<Integer>(value - 50)); break;
    case 27: cab->RC_Richtungsbyte(value); break;
    case 46: cab->RC_Spannung(static_cast<Integer>(value + 50)); break;
    default: break;
  }
}

// Examples: 40 gives 20, 100 gives 68, 130 gives 100, 200 gives 256. A code outside 0..255 gives
// 0.
Integer cls_Railcom::RC_SpeedCode(Integer c) {
  if (c >= 0 && c <= 63) return vb::CInt(c / 2.0);
  if (c >= 64 && c <= 127) return static_cast<Integer>(c - 32);
  if (c >= 128 && c <= 191) return static_cast<Integer>((c - 128) * 2 + 96);
  if (c >= 192 && c <= 255) return static_cast<Integer>((c - 192) * 4 + 224);
  return 0;
}

}  // namespace dcc
