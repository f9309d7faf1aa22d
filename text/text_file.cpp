#include "text/text_file.h"

#include "text/line_list.h"

namespace quillmark {

ImportedText DecodeTextFile(const std::string& fileName, bool isHtml, EncodingChoice choice) {
    return DecodeTextBytes(ReadFileBytes(fileName), isHtml, choice);
}

ImportedText DecodeTextBytes(std::string_view bytes, bool isHtml, EncodingChoice choice) {
    DecodedText decoded = DecodeText(bytes, isHtml, choice);
    return {SplitLines(decoded.text), decoded.encoding, decoded.replaced};
}

TextDecoder DecodeFileInParts(const std::string& fileName, bool isHtml, EncodingChoice choice,
                              const std::function<void(std::string_view)>& part) {
    TextDecoder decoder(isHtml, choice);
    Text text;
    const auto hand = [&](Text& decoded) {
        if (!decoded.empty()) part(decoded);
        decoded.clear();
    };
    ReadFileInParts(fileName, [&](std::string_view bytes) {
        decoder.Decode(bytes, text);
        hand(text);
    });
    decoder.Finish(text);
    hand(text);
    return decoder;
}

}  // namespace quillmark
