// Sound and music files written by the tests.
#pragma once

#include <sndfile.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <cmath>
#include <vector>

namespace VelmoraEditor {
namespace AudioFixture {

/** Writes a short Ogg Vorbis tone (links PkgConfig::SNDFILE). */
inline void write_ogg(const QString& path, double seconds) {
  QDir().mkpath(QFileInfo(path).path());
  SF_INFO info = {};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
  QVERIFY2(file != nullptr, sf_strerror(nullptr));
  std::vector<float> samples(static_cast<size_t>(info.samplerate * seconds));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 660.0 * static_cast<double>(i) / info.samplerate));
  }
  QCOMPARE(sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size())),
           static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

}  // namespace AudioFixture
}  // namespace VelmoraEditor
