#pragma once
// The memo's text as lists of strings: one string per paragraph (TLexmParaStrings) or per
// display line (TLexmLinesStrings, the memo's Lines). Every change goes through the memo's
// selection and edit path, so that undo, highlighting and repainting follow as for typing.
// The base also loads and saves whole texts as 8-bit or UTF-16 files and stores the text in
// the memo's form description.

#include <cstdint>
#include <string>

#include "platform/rtl/objects/Filer.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/objects/StringList.h"
#include "platform/rtl/text/CodePage.h"

class TLexmira;

class TLexmiraStrings {
 public:
  explicit TLexmiraStrings(TLexmira& memo) : memo_(memo) {}
  virtual ~TLexmiraStrings() = default;
  TLexmiraStrings(const TLexmiraStrings&) = delete;
  TLexmiraStrings& operator=(const TLexmiraStrings&) = delete;

  virtual AnsiString Get(std::int32_t i) = 0;
  virtual std::int32_t GetCount() = 0;
  virtual void Put(std::int32_t i, const AnsiString& s) = 0;
  virtual std::int32_t Add(const AnsiString& s) = 0;
  virtual void Delete(std::int32_t i) = 0;
  virtual void Insert(std::int32_t i, const AnsiString& s) = 0;
  // The wide counterparts convert through the memo's code page, as its UTF-16 files do.
  std::u16string GetItemsW(std::int32_t i);
  void SetItemsW(std::int32_t i, const std::u16string& s);
  void InsertW(std::int32_t i, const std::u16string& s);
  // Returns the former count.
  std::int32_t AddW(const std::u16string& s);

  void BeginUpdate();
  void EndUpdate();
  AnsiString GetTextStr();
  void SetTextStr(const AnsiString& text);
  void Clear();
  void Assign(TLexmiraStrings& source);
  void Assign(const TStringList& source);

  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  void LoadFromStreamW(TStream& stream);
  void SaveToStreamW(TStream& stream);
  void LoadFromFileW(const std::string& name);
  void SaveToFileW(const std::string& name);
  void LoadFromFileAuto(const std::string& name);
  void SaveToFileWithSig(const std::string& name);

  // The stored property "Strings": one string per paragraph.
  void DefineProperties(TFiler& filer);

 protected:
  void LoadText(const AnsiString& text);
  void ReadData(TReader& reader);
  void WriteData(TWriter& writer);

  TLexmira& memo_;
};

class TLexmParaStrings : public TLexmiraStrings {
 public:
  using TLexmiraStrings::TLexmiraStrings;
  AnsiString Get(std::int32_t i) override;
  // A text that ends with a break shows no empty last string.
  std::int32_t GetCount() override;
  void Put(std::int32_t i, const AnsiString& s) override;
  std::int32_t Add(const AnsiString& s) override;
  void Delete(std::int32_t i) override;
  void Insert(std::int32_t i, const AnsiString& s) override;
};

class TLexmLinesStrings : public TLexmiraStrings {
 public:
  using TLexmiraStrings::TLexmiraStrings;
  AnsiString Get(std::int32_t i) override;
  std::int32_t GetCount() override;
  void Put(std::int32_t i, const AnsiString& s) override;
  std::int32_t Add(const AnsiString& s) override;
  void Delete(std::int32_t i) override;
  void Insert(std::int32_t i, const AnsiString& s) override;

 private:
  // Selects display line i (empty selection).
  std::int32_t SelectLine(std::int32_t i);
};
