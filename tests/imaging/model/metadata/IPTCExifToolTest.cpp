// IPTC written by us is read back by exiftool, and IPTC written by exiftool loads into our
// list. The JPEGs around it come from Qt's JPEG writer.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "imaging/model/metadata/RKIPTCInfoList.h"

namespace {

constexpr std::uint8_t kApp13 = 0xED;

class IPTCExifToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(Path("plain.jpg"), "JPG"));
  }

  QString Path(const char* name) const { return dir_.filePath(name); }

  static QByteArray ExifTool(const QStringList& arguments) {
    QProcess tool;
    tool.start("exiftool", arguments);
    EXPECT_TRUE(tool.waitForFinished(60000)) << "exiftool (scripts/setup installs it) did not run";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
  }

  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // Puts an APP13 segment holding payload right after the start-of-image marker.
  void WriteWithApp13(const std::vector<std::uint8_t>& payload, const QString& path) const {
    const QByteArray jpeg = ReadFile(Path("plain.jpg"));
    const auto length = static_cast<int>(payload.size() + 2);
    QByteArray segment;
    segment.append('\xFF').append(static_cast<char>(kApp13));
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    segment.append(reinterpret_cast<const char*>(payload.data()), static_cast<qsizetype>(payload.size()));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg.left(2) + segment + jpeg.mid(2));
  }

  // The payload of the first APP13 segment, found by walking the segments before the scan.
  static QByteArray App13Payload(const QByteArray& jpeg) {
    qsizetype p = 2;
    while (p + 4 <= jpeg.size() && static_cast<std::uint8_t>(jpeg[p]) == 0xFF) {
      const auto marker = static_cast<std::uint8_t>(jpeg[p + 1]);
      const int length = (static_cast<std::uint8_t>(jpeg[p + 2]) << 8) | static_cast<std::uint8_t>(jpeg[p + 3]);
      if (marker == kApp13) return jpeg.mid(p + 4, length - 2);
      if (marker == 0xDA) break;
      p += 2 + length;
    }
    return {};
  }

 private:
  QTemporaryDir dir_;
};

TEST_F(IPTCExifToolTest, ExifToolReadsWhatWeWrite) {
  TRKIPTCInfoList list;
  list.AddStringItem(2, 25, "alpha");
  list.AddStringItem(2, 25, "beta");
  list.AddStringItem(2, 80, "Tolvane");
  list.AddStringItem(2, 120, "Hello world");
  list.AddStringItem(2, 202, std::string(40000, 'Z'));  // written with an extended length
  // A JPEG's APP13 block carries the IIM data behind the Photoshop resource header.
  WriteWithApp13(list.SaveToStandardBuffer(true), Path("ours.jpg"));
  const QJsonDocument json =
      QJsonDocument::fromJson(ExifTool({"-j", "-b", "-validate", "-IPTC:all", "-Warning", Path("ours.jpg")}));
  ASSERT_TRUE(json.isArray());
  const QJsonObject tags = json.array().at(0).toObject();
  EXPECT_EQ(tags["Keywords"].toArray(), (QJsonArray{"alpha", "beta"}));
  EXPECT_EQ(tags["By-line"].toString(), "Tolvane");
  EXPECT_EQ(tags["Caption-Abstract"].toString(), "Hello world");
  EXPECT_EQ(tags["ObjectPreviewData"].toString(), QString(40000, 'Z'));
  EXPECT_EQ(tags["Validate"].toString(), "OK");
  EXPECT_FALSE(tags.contains("Warning")) << tags["Warning"].toString().toStdString();
}

TEST_F(IPTCExifToolTest, WeLoadWhatExifToolWrites) {
  ASSERT_TRUE(QFile::copy(Path("plain.jpg"), Path("theirs.jpg")));
  ExifTool({"-overwrite_original", "-IPTC:Keywords=alpha", "-IPTC:Keywords=beta", "-IPTC:By-line=Me",
            "-IPTC:Caption-Abstract=" + QString(300, 'c'), Path("theirs.jpg")});
  const QByteArray payload = App13Payload(ReadFile(Path("theirs.jpg")));
  ASSERT_FALSE(payload.isEmpty());

  TRKIPTCInfoList list;
  list.LoadFromStandardBuffer(payload.constData(), static_cast<std::int32_t>(payload.size()));
  EXPECT_FALSE(list.UserChanged);
  std::vector<std::pair<int, std::string>> datasets;
  for (std::int32_t i = 0; i < list.GetCount(); ++i) {
    if (list.GetRecordNumber(i) != 2) continue;
    datasets.emplace_back(list.GetDataSet(i), list.GetStrings(i));
  }
  // exiftool adds the record version (2:0) itself; its place in the block is its choice.
  std::erase_if(datasets, [](const auto& d) { return d.first == 0; });
  const std::vector<std::pair<int, std::string>> expected = {
      {25, "alpha"}, {25, "beta"}, {80, "Me"}, {120, std::string(300, 'c')}};
  EXPECT_EQ(datasets, expected);
  EXPECT_NE(list.IndexOf(2, 0), -1);
}

}  // namespace
