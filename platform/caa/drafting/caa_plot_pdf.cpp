// The plot writer of PDF, through QPDF (caa_plot.h).  The one source of
// the layer that includes QPDF's headers, which clang takes in C++17 only
// (platform/caa/CMakeLists.txt).
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/drafting/caa_plot.h"

namespace {

constexpr double points_per_mm = 72.0 / 25.4;

}  // namespace

std::string caa_plot_pdf(const std::vector<Caa_plot_sheet>& sheets, std::string& why) {
  try {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    for (const Caa_plot_sheet& s : sheets) {
      std::string content = "1 J 1 j 0.35 w\n";
      char buffer[96];
      for (const Caa_polyline& p : caa_plot_polylines(s)) {
        for (std::size_t k = 0; k < p.size(); ++k) {
          std::snprintf(buffer, sizeof buffer, "%.3f %.3f %c\n", p[k].first * points_per_mm,
                        p[k].second * points_per_mm, k == 0 ? 'm' : 'l');
          content += buffer;
        }
        content += "S\n";
      }
      QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /Resources << >> >>"));
      page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                       QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
                                       QPDFObjectHandle::newReal(s.width * points_per_mm, 3),
                                       QPDFObjectHandle::newReal(s.height * points_per_mm, 3)}));
      page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
      pages.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.setCompressStreams(true);
    writer.write();
    std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
    if (pdf.anyWarnings()) {
      why = "QPDF warned while writing the plot";
      return "";
    }
    return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
  } catch (const std::exception& e) {
    why = e.what();
    return "";
  }
}
