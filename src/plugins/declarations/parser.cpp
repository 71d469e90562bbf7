#include "plugins/declarations/parser.h"

#include "plugins/declarations/tokenizer.h"
#include "plugins/resolvers.h"

namespace duzevu {
namespace {

constexpr const PropertyType* kTypesWithoutKeyword[] = {&uint64Type,
                                                        &int64Type,
                                                        &uint32Type,
                                                        &uint16Type,
                                                        &int16Type,
                                                        &uint8Type,
                                                        &int8Type,
                                                        &externalPtrType,
                                                        &externalWindowPtrType,
                                                        &externalCStringType,
                                                        &externalPStringType,
                                                        &externalOSTypeType,
                                                        &currencyType};

// Each step starts at the current token and leaves the first one that it did not use.
class DeclarationParser {
 public:
  explicit DeclarationParser(const char* text) : text_(text), tokenizer_(text) { Advance(); }

  std::optional<ParsedDeclaration> Parse() && {
    if (!Accept(kTokenSub)) Accept(kTokenFunction);
    result_.isSuper = Accept(kTokenSuper);
    if (result_.isSuper && !Accept('.')) return std::nullopt;
    if (!ReadName(result_.signature.name)) return std::nullopt;
    if (Accept('(') && !ReadParameters()) return std::nullopt;
    if (Accept(kTokenAs) && !ReadReturnType()) return std::nullopt;
    return std::move(result_);
  }

 private:
  void Advance() {
    usedEnd_ = tokenizer_.get_token_pos();
    token_ = tokenizer_.yylex();
  }

  bool Accept(int32_t token) {
    if (token_ != token) return false;
    Advance();
    return true;
  }

  string UsedSince(int32_t start) const { return {text_.substr(start, usedEnd_ - start), kEncodingASCII}; }

  bool ReadName(string& name) {
    name = tokenizer_.tokenbuf().c_str();
    return Accept(kTokenIdentifier);
  }

  // Null when the token names no type.
  const PropertyType* CurrentType() const {
    switch (token_) {
      case kTokenInteger: return &integerType;
      case kTokenBoolean: return &booleanType;
      case kTokenColor: return &colourType;
      case kTokenString: return &stringType;
      case kTokenDouble: return &doubleType;
      case kTokenSingle: return &singleType;
      case kTokenObject: return ObjectClass();
      case kTokenIdentifier: break;
      default: return nullptr;
    }
    const PropertyType* scalar = ParseIntegerTypeName(tokenizer_.tokenbuf());
    return scalar ? scalar : LookupPluginTypeDefinition(tokenizer_.tokenbuf());
  }

  bool ReadType(const PropertyType*& type) {
    type = CurrentType();
    Advance();
    return type;
  }

  bool ReadParameters() {
    int32_t start = usedEnd_;
    if (Accept(')')) return true;
    do {
      if (result_.signature.parameters.size() == kMaxDeclaredParameters || !ReadParameter()) return false;
    } while (Accept(','));
    result_.parameterText = UsedSince(start);
    return Accept(')');
  }

  // Extends counts when only the first parameter has it, Assigns when the last one has.
  void ReadModifier(Parameter& parameter) {
    uint32_t& kind = result_.signature.kind;
    kind &= ~PropertyMethod::kAssigns;
    if (Accept(kTokenByRef)) {
      parameter.byRef = true;
    } else if (Accept(kTokenExtends)) {
      kind = result_.signature.parameters.size() == 1 ? uint32_t{PropertyMethod::kExtends} : 0;
    } else if (Accept(kTokenAssigns)) {
      kind |= PropertyMethod::kAssigns;
    } else {
      Accept(kTokenByVal);
    }
  }

  bool ReadParameter() {
    Parameter& parameter = result_.signature.parameters.emplace_back();
    ReadModifier(parameter);
    if (!ReadName(parameter.name)) return false;
    bool isArray = Accept('(');
    if ((isArray && !Accept(')')) || !Accept(kTokenAs) || !ReadType(parameter.parameterType)) return false;
    if (isArray) parameter.parameterType = ArrayType(parameter.parameterType);
    parameter.hasDefault = Accept('=');
    if (parameter.hasDefault) {
      Accept('-');
      Advance();
    }
    return true;
  }

  bool ReadReturnType() {
    const PropertyType*& type = result_.signature.returnType;
    int32_t start = tokenizer_.last_token_span().start;
    if (!ReadType(type)) return false;
    result_.returnTypeText = UsedSince(start);
    if (token_ == '(') {
      type = ArrayType(type);
      result_.returnTypeText += "()";
    }
    return true;
  }

  std::string_view text_;
  Tokenizer tokenizer_;
  int32_t token_ = kTokenEnd;
  int32_t usedEnd_ = 0;  // of the token before the current one
  ParsedDeclaration result_;
};

}  // namespace

std::optional<ParsedDeclaration> ParsePluginDeclaration(const char* text) {
  return text ? DeclarationParser(text).Parse() : std::nullopt;
}

const PropertyType* ParseIntegerTypeName(std::string_view name) {
  for (const PropertyType* type : kTypesWithoutKeyword) {
    if (EqualIgnoringASCIICase(name, type->name)) return type;
  }
  return EqualIgnoringASCIICase(name, "Int32") ? &integerType : nullptr;
}

}  // namespace duzevu
