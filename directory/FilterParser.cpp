// The filter-expression parser.
//
// Order of the checks, so that a user sees the fault that matters first:
//  1. The text is read left to right and tokens are made on demand, so the
//     first fault in the text wins, whether it is a token fault ("Unterminated
//     string constant", a stray character) or a grammar fault:
//       - an operand missing: "Expression expected but %s found";
//       - a group not closed: "')' expected but %s found";
//       - anything after a complete condition: "Filter expression incorrectly
//         terminated" (two comparisons without "and", "or", "like", ...);
//       - "+", "-", "*", "/" (or a digit, which stands for a minus there)
//         right after an operand: "Arithmetic in filter expressions not
//         supported", at once, whatever follows.
//  2. The grammar is read more generously than the program writes it: any
//     operand may stand on either side of "=", and "<", ">", "<=", ">=", "<>"
//     are read like "=". The compiler then looks up every field name before
//     it judges the shape, so a misspelt name is reported as such.
//  3. Constants are given their field's type ("'%s' is not a valid integer
//     value").
//  4. Last, the shape: anything but "field = constant" comparisons joined by
//     "and" (a lone field or constant, field = field, constant = constant,
//     constant = field, the other comparison operators) is "Incorrectly formed
//     filter expression".
// Steps 2 to 4 belong to FilterCompiler; this file does step 1 and records
// what steps 2 to 4 need.
//
// Parentheses are kept on an explicit stack rather than by recursion, so no
// depth of nesting can exhaust the call stack.

#include "directory/FilterParser.h"

#include "directory/FilterTokenizer.h"
#include "errors/Error.h"

namespace tarvik {

namespace {

using Kind = FilterToken::Kind;

// What a part of the text amounts to, as far as the shape check cares.
struct Shape {
    enum class Type { Field, Constant, Condition, Malformed };
    Type type = Type::Malformed;
    int index = -1;      // Field: index into fieldNames
    QString constant;    // Constant: its text
};

// One pair of parentheses being read, or the whole text.
struct Group {
    std::optional<Shape> joined;     // the terms before the last "and"
    std::optional<Shape> term;       // the term being read
    std::optional<Kind> pendingOperator;  // "=" or a refused comparison, waiting for its right side
};

bool isOperand(Kind kind)
{
    return kind == Kind::Word || kind == Kind::FieldName || kind == Kind::String || kind == Kind::Number;
}

class Parser {
public:
    explicit Parser(QStringView text) : tokens_(text) {}

    std::optional<FilterSyntax> run()
    {
        FilterToken token = tokens_.next();
        if (token.kind == Kind::End)
            return std::nullopt;

        std::vector<Group> groups(1);
        bool expectOperand = true;
        for (;; token = tokens_.next()) {
            if (expectOperand) {
                if (token.kind == Kind::LeftParen) {
                    groups.emplace_back();
                    continue;
                }
                if (!isOperand(token.kind))
                    throw Error(QStringLiteral("Expression expected but %1 found").arg(token.quoted()));
                addOperand(groups.back(), operandShape(token));
                expectOperand = false;
                continue;
            }

            switch (token.kind) {
            case Kind::Arithmetic:
                throw Error(QStringLiteral("Arithmetic in filter expressions not supported"));
            case Kind::Equals:
            case Kind::Relation:
                groups.back().pendingOperator = token.kind;
                expectOperand = true;
                break;
            case Kind::And: {
                Group& group = groups.back();
                group.joined = joinWithAnd(group.joined, *group.term);
                group.term.reset();
                expectOperand = true;
                break;
            }
            case Kind::RightParen:
                if (groups.size() == 1)
                    throw Error(QStringLiteral("Filter expression incorrectly terminated"));
                {
                    const Shape closed = finish(groups.back());
                    groups.pop_back();
                    addOperand(groups.back(), closed);
                }
                break;
            case Kind::End:
                if (groups.size() > 1)
                    throw Error(QStringLiteral("')' expected but %1 found").arg(token.quoted()));
                syntax_.isCondition = finish(groups.back()).type == Shape::Type::Condition;
                return std::move(syntax_);
            default:
                if (groups.size() > 1)
                    throw Error(QStringLiteral("')' expected but %1 found").arg(token.quoted()));
                throw Error(QStringLiteral("Filter expression incorrectly terminated"));
            }
        }
    }

private:
    Shape operandShape(const FilterToken& token)
    {
        Shape shape;
        if (token.kind == Kind::Word || token.kind == Kind::FieldName) {
            shape.type = Shape::Type::Field;
            shape.index = static_cast<int>(syntax_.fieldNames.size());
            syntax_.fieldNames.push_back(token.text);
        } else {
            shape.type = Shape::Type::Constant;
            shape.constant = token.text;
        }
        return shape;
    }

    // Puts an operand (or a closed group) into the term being read, as the
    // right side of a waiting operator or as the term's start.
    void addOperand(Group& group, const Shape& operand)
    {
        if (!group.pendingOperator) {
            group.term = operand;
            return;
        }
        const bool equals = *group.pendingOperator == Kind::Equals;
        group.pendingOperator.reset();
        if (equals && group.term->type == Shape::Type::Field && operand.type == Shape::Type::Constant) {
            syntax_.comparisons.push_back({group.term->index, operand.constant});
            group.term = Shape{Shape::Type::Condition, -1, {}};
        } else {
            group.term = Shape{};
        }
    }

    static Shape joinWithAnd(const std::optional<Shape>& left, const Shape& right)
    {
        if (!left)
            return right;
        if (left->type == Shape::Type::Condition && right.type == Shape::Type::Condition)
            return *left;
        return Shape{};
    }

    static Shape finish(const Group& group) { return joinWithAnd(group.joined, *group.term); }

    FilterTokenizer tokens_;
    FilterSyntax syntax_;
};

}  // namespace

std::optional<FilterSyntax> parseFilter(QStringView text)
{
    return Parser(text).run();
}

}  // namespace tarvik
