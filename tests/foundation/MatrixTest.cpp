/*
 * Checks the 3x3 and 4x4 matrix types against values worked out by hand and against each other.
 * Constructor arguments come in row order but are stored by column, vectors on the right are
 * treated as columns, and a product applies its right-hand matrix first. The == operator has a
 * small tolerance, so tests that need exact results compare bytes, and tests with trigonometry or
 * random input use ExpectNear with their own tolerance. Random input comes from fixed seeds.
 */
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "Matrix3.h"
#include "Matrix4.h"
#include "Quaternion.h"

namespace
{
// The value of each element gives its place in row order: row 0 holds 1 to 4, and row 1, column 2
// holds 7. The rows depend on each other linearly, so this matrix has no inverse.
Matrix4 OneToSixteen()
{
    return Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
}

// Compares in storage order, so the element number in a failure message counts down the columns:
// element 9 is row 1, column 2.
void ExpectNear(const Matrix4& a, const Matrix4& b, float tolerance)
{
    for(int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i << "\n" << a << "\n" << b;
    }
}

void ExpectNear(const Matrix3& a, const Matrix3& b, float tolerance)
{
    for(int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i << "\n" << a << "\n" << b;
    }
}

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tolerance) << a << " vs " << b;
}

// Needed where == is too lenient, since that accepts small differences. Comparing bytes also tells
// 0 from -0 and treats a NaN as equal to the same NaN.
bool BitwiseEqual(const Matrix4& a, const Matrix4& b)
{
    for(int i = 0; i < 16; ++i)
    {
        if(std::memcmp(&a.m[i], &b.m[i], sizeof(float)) != 0)
        {
            return false;
        }
    }
    return true;
}

// Rounded to float, this is not exactly half of pi, so its cosine is tiny but not zero. Results
// built from it need a tolerance.
const float kHalfPi = 1.57079637f;
}

TEST(MatrixTest, RowOrderArgumentsAreStoredByColumn)
{
    Matrix4 m = OneToSixteen();
    // Element (row, column) is stored at column * 4 + row. For row 1, column 2 that is index 9,
    // which holds 7.
    const float expected[16] = { 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16 };
    for(int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m.m[i], expected[i]);
    }
    EXPECT_EQ(m(1, 2), 7.0f);

    Vector4 r0, r1, r2, r3;
    m.GetRows(&r0, &r1, &r2, &r3);
    EXPECT_EQ(r0, Vector4(1, 2, 3, 4));
    EXPECT_EQ(r3, Vector4(13, 14, 15, 16));
    Vector4 c0, c1, c2, c3;
    m.GetColumns(&c0, &c1, &c2, &c3);
    EXPECT_EQ(c0, Vector4(1, 5, 9, 13));
    EXPECT_EQ(c1, Vector4(2, 6, 10, 14));
    EXPECT_EQ(c2, Vector4(3, 7, 11, 15));
    EXPECT_EQ(c3, Vector4(4, 8, 12, 16));

    // The pointer constructor takes its sixteen floats in storage order, by column, unlike the
    // constructor with sixteen arguments.
    Matrix4 fromPointer(expected);
    EXPECT_TRUE(BitwiseEqual(fromPointer, m));
    Matrix4 byRows;
    byRows.SetRows(r0, r1, r2, r3);
    EXPECT_TRUE(BitwiseEqual(byRows, m));
    Matrix4 byColumns;
    byColumns.SetColumns(c0, c1, c2, c3);
    EXPECT_TRUE(BitwiseEqual(byColumns, m));

    Matrix3 m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // With three rows the index is column * 3 + row: index 1 is row 1, column 0, and index 3 is
    // row 0, column 1.
    EXPECT_EQ(m3.m[1], 4.0f);
    EXPECT_EQ(m3.m[3], 2.0f);
    Vector3 a, b, c;
    m3.GetRows(&a, &b, &c);
    EXPECT_EQ(b, Vector3(4, 5, 6));
    m3.GetColumns(&a, &b, &c);
    EXPECT_EQ(c, Vector3(3, 6, 9));
    // The constructor with three vectors and MakeBasis both take columns, so (1, 4, 7) runs down
    // the left side.
    EXPECT_EQ(Matrix3(Vector3(1, 4, 7), Vector3(2, 5, 8), Vector3(3, 6, 9)), m3);
    EXPECT_EQ(Matrix3::MakeBasis(Vector3(1, 4, 7), Vector3(2, 5, 8), Vector3(3, 6, 9)), m3);
    EXPECT_EQ(m3.GetTrace(), 15.0f);
}

TEST(MatrixTest, EqualityTolerance)
{
    Matrix4 a = OneToSixteen();
    Matrix4 b = a;
    // This element is 14, where neighbouring floats lie about 9.5e-7 apart. The sum rounds to the
    // next float, which is still within the tolerance.
    b.m[7] += 9e-7f;
    EXPECT_TRUE(a == b);
    b = a;
    // A difference of about 2e-6 is already too much, so the tolerance lies between the two steps
    // tried here.
    b(0, 0) = 1.0f + 2e-6f;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    Matrix3 c = Matrix3::Identity;
    c.m[8] = 1.0000009f;
    EXPECT_TRUE(c == Matrix3::Identity);
    c.m[8] = 1.000002f;
    EXPECT_TRUE(c != Matrix3::Identity);
}

TEST(MatrixTest, ProductsAndVectors)
{
    Matrix4 sq = OneToSixteen() * OneToSixteen();
    // The first element is row 0 times column 0: 1*1 + 2*5 + 3*9 + 4*13 = 90.
    EXPECT_EQ(sq, Matrix4(90, 100, 110, 120, 202, 228, 254, 280, 314, 356, 398, 440, 426, 484, 542, 600));
    Matrix4 acc = OneToSixteen();
    acc *= OneToSixteen();
    EXPECT_EQ(acc, sq);

    // The product applies the right-hand matrix first.
    Matrix4 translateThenScale = Matrix4::MakeScale(2.0f) * Matrix4::MakeTranslate(Vector3(1, 0, 0));
    // The origin moves to (1, 0, 0) and is then doubled to (2, 0, 0). With the factors swapped the
    // result would be (1, 0, 0).
    EXPECT_EQ(translateThenScale.TransformPoint(Vector3(0, 0, 0)), Vector3(2, 0, 0));

    Matrix3 m(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 10));
    // The vectors above are columns, so the first component is 1*1 + 4*10 + 7*100 = 741. With the
    // vector on the left it is multiplied with each column instead: 1*1 + 2*10 + 3*100 = 321.
    EXPECT_EQ(m * Vector3(1, 10, 100), Vector3(741, 852, 1063));
    EXPECT_EQ(Vector3(1, 10, 100) * m, Vector3(321, 654, 1087));

    Matrix4 m4 = OneToSixteen();
    EXPECT_EQ(m4 * Vector4(1, 0, 0, 0), Vector4(1, 5, 9, 13));
    EXPECT_EQ(Vector4(1, 0, 0, 0) * m4, Vector4(1, 2, 3, 4));
    EXPECT_EQ(Vector4(1, 1, 1, 1) * m4, Matrix4::Transpose(m4) * Vector4(1, 1, 1, 1));

    Matrix3 m3 = Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m3 * Matrix3::Identity, m3);
    Matrix3 m3b = m3;
    // A scale on the right multiplies the columns by 1, 2 and 3, so row 0 turns from (1, 2, 3)
    // into (1, 4, 9). On the left it would scale the rows.
    m3b *= Matrix3::MakeScale(Vector3(1, 2, 3));
    EXPECT_EQ(m3b, Matrix3(1, 4, 9, 4, 10, 18, 7, 16, 27));
}

TEST(MatrixTest, ElementWiseArithmetic)
{
    Matrix4 a = OneToSixteen();
    EXPECT_EQ(a + a, a * 2.0f);
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(a - a, Matrix4::Zero);
    EXPECT_EQ(-a + a, Matrix4::Zero);
    Matrix4 b = a;
    b += a;
    b -= Matrix4::Identity;
    b *= 0.5f;
    // On the diagonal (1 + 1 - 1) * 0.5 = 0.5. Beside it the identity takes nothing away: (2 + 2 -
    // 0) * 0.5 = 2.
    EXPECT_EQ(b(0, 0), 0.5f);
    EXPECT_EQ(b(0, 1), 2.0f);

    Matrix4 half = Matrix4::Lerp(Matrix4::Zero, a, 0.5f);
    EXPECT_EQ(half, a * 0.5f);
    EXPECT_EQ(Matrix4::Lerp(Matrix4::Zero, a, 2.0f), a * 2.0f); // not clamped

    Matrix3 c(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(c + c, 2.0f * c);
    EXPECT_EQ(-c, c * -1.0f);
    Matrix3 d = c;
    d -= c;
    EXPECT_EQ(d, Matrix3::Zero);
    d += c;
    d *= 3.0f;
    EXPECT_EQ(d - c, c * 2.0f);
}

TEST(MatrixTest, Transpose)
{
    Matrix4 m = OneToSixteen();
    Matrix4 t = Matrix4::Transpose(m);
    EXPECT_EQ(t, Matrix4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    m.Transpose();
    EXPECT_EQ(m, t);
    // The orthogonal inverse is simply the transpose and does not test its input. This matrix is
    // not orthogonal, so what comes back is not its inverse; callers must know that theirs
    // qualifies.
    EXPECT_EQ(Matrix4::InverseOrthogonal(OneToSixteen()), t);
    Matrix4 o = OneToSixteen();
    o.InvertOrthogonal();
    EXPECT_EQ(o, t);

    Matrix3 m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(Matrix3::Transpose(m3), Matrix3(1, 4, 7, 2, 5, 8, 3, 6, 9));
    m3.Transpose();
    EXPECT_EQ(m3, Matrix3(1, 4, 7, 2, 5, 8, 3, 6, 9));
}

TEST(MatrixTest, GeneralInverse)
{
    struct Case { Matrix4 in; Matrix4 inverse; };
    // In the first case the scales 2, 4 and 8 invert to 0.5, 0.25 and 0.125, and the translation
    // becomes -1/2, -2/4 and -3/8. In the second, the lower right block (-3, -4; -1, 0) has
    // determinant -4, which gives (0, -1; -0.25, 0.75).
    const Case cases[] = {
        { Matrix4(2, 0, 0, 1, 0, 4, 0, 2, 0, 0, 8, 3, 0, 0, 0, 1),
          Matrix4(0.5f, 0, 0, -0.5f, 0, 0.25f, 0, -0.5f, 0, 0, 0.125f, -0.375f, 0, 0, 0, 1) },
        // A projection-like matrix with a non-trivial row 3.
        { Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -3, -4, 0, 0, -1, 0),
          Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, -0.25f, 0.75f) },
        { Matrix4::Identity, Matrix4::Identity },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Matrix4::Inverse(c.in), c.inverse) << c.in;
        Matrix4 inPlace = c.in;
        inPlace.Invert();
        EXPECT_EQ(inPlace, c.inverse);
    }

    // Random well-conditioned matrices: M * Inverse(M) is the identity.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for(int n = 0; n < 50; ++n)
    {
        Matrix4 m;
        for(float& e : m.m)
        {
            e = dist(rng);
        }
        // Each diagonal element ends up between 3 and 5, while the other three in its row add up
        // to at most 3 in size.
        for(int i = 0; i < 4; ++i)
        {
            m(i, i) += 4.0f; // diagonally dominant, so far from singular
        }
        ExpectNear(m * Matrix4::Inverse(m), Matrix4::Identity, 1e-5f);
        // Both orders are tried, as rounding errors differ between them.
        ExpectNear(Matrix4::Inverse(m) * m, Matrix4::Identity, 1e-5f);

        // Stored columns are passed as rows here, so this is the transpose of the upper 3x3 part.
        // That does not matter for the check, since a transpose is just as far from singular.
        Matrix3 m3(m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]);
        ExpectNear(m3 * Matrix3::Inverse(m3), Matrix3::Identity, 1e-5f);
    }

    Matrix3 m3(2, 0, 0, 0, 4, 0, 0, 0, 8);
    m3.Invert();
    EXPECT_EQ(m3, Matrix3(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f));
}

TEST(MatrixTest, SingularMatricesAreLeftUnchanged)
{
    // The scale of 0.005 does have an inverse in theory, but its determinant is only 1.25e-7.
    // Invert treats a determinant that small as singular and keeps the input, with no other sign
    // to the caller.
    const Matrix4 singular4[] = { OneToSixteen(), Matrix4::MakeScale(0.005f), Matrix4::Zero };
    for(const Matrix4& m : singular4)
    {
        Matrix4 copy = m;
        copy.Invert();
        EXPECT_TRUE(BitwiseEqual(copy, m)) << m;
        EXPECT_TRUE(BitwiseEqual(Matrix4::Inverse(m), m)) << m;
    }
    const Matrix3 singular3[] = { Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9), Matrix3::MakeScale(0.005f) };
    for(const Matrix3& m : singular3)
    {
        Matrix3 copy = m;
        copy.Invert();
        // Compares the bytes of all nine floats, because == would accept small changes.
        EXPECT_EQ(std::memcmp(copy.m, m.m, sizeof(m.m)), 0) << m;
    }
    // A uniform scale of 0.02 (determinant 8e-6) is above the threshold and is inverted.
    EXPECT_NEAR(Matrix3::Inverse(Matrix3::MakeScale(0.02f))(0, 0), 50.0f, 1e-4f);
    // Expects 1 / 0.02 = 50. Together with the 0.005 case this places the determinant threshold
    // between 1.25e-7 and 8e-6.
    EXPECT_NEAR(Matrix4::Inverse(Matrix4::MakeScale(0.02f))(2, 2), 50.0f, 1e-4f);
}

TEST(MatrixTest, InverseTransform)
{
    Matrix4 m = Matrix4::MakeTranslate(Vector3(5, 6, 7)) * Matrix4::MakeRotateX(kHalfPi);
    Matrix4 inv = Matrix4::InverseTransform(m);
    // The inverse moves by the negated translation turned back by the rotation. Turning (5, 6, 7)
    // back a quarter about X gives (5, 7, -6), and negating that gives (-5, -7, 6).
    EXPECT_NEAR(inv(0, 3), -5.0f, 1e-5f);
    EXPECT_NEAR(inv(1, 3), -7.0f, 1e-5f);
    EXPECT_NEAR(inv(2, 3), 6.0f, 1e-5f);
    ExpectNear(m * inv, Matrix4::Identity, 1e-5f);

    // Scale and shear are inverted too, and row 3 becomes (0, 0, 0, 1) whatever it was.
    Matrix4 affine(2, 1, 0, 3, 0, 3, 0, -2, 1, 0, 4, 1, 9, 9, 9, 9);
    Matrix4 inPlace = affine;
    inPlace.InvertTransform();
    EXPECT_EQ(inPlace(3, 0), 0.0f);
    EXPECT_EQ(inPlace(3, 1), 0.0f);
    EXPECT_EQ(inPlace(3, 2), 0.0f);
    EXPECT_EQ(inPlace(3, 3), 1.0f);
    // The nines in row 3 play no part in the result. It is therefore the inverse of this copy with
    // a proper last row, and not of the matrix that was passed in.
    Matrix4 clean = affine;
    clean(3, 0) = 0;
    clean(3, 1) = 0;
    clean(3, 2) = 0;
    clean(3, 3) = 1;
    ExpectNear(clean * inPlace, Matrix4::Identity, 1e-5f);
    ExpectNear(inPlace, Matrix4::Inverse(clean), 1e-5f);

    // A singular upper 3x3 divides by zero.
    Matrix4 flat = Matrix4::InverseTransform(Matrix4::MakeScale(Vector3(1, 0, 1)));
    // Unlike Invert, this path does not keep a singular input, so the caller must make sure that
    // the scale is not zero on any axis.
    EXPECT_FALSE(std::isfinite(flat(0, 0)));
}

TEST(MatrixTest, Factories)
{
    const float angles[] = { 0.0f, 0.3f, kHalfPi, -2.0f };
    for(float a : angles)
    {
        // Fixes the direction of positive angles: a turn about Y takes Z towards X, one about Z
        // takes X towards Y, and one about X takes Y towards Z. At a quarter turn about Y, forward
        // becomes roughly (1, 0, 0).
        Vector3 forward = Matrix4::MakeRotateY(a).TransformVector(Vector3::UnitZ);
        ExpectNear(forward, Vector3(std::sin(a), 0, std::cos(a)), 1e-6f);
        Vector2 ui = Matrix3::MakeRotateZ(a).TransformVector(Vector2::UnitX);
        EXPECT_NEAR(ui.x, std::cos(a), 1e-6f);
        EXPECT_NEAR(ui.y, std::sin(a), 1e-6f);
        ExpectNear(Matrix4::MakeRotateX(a).TransformVector(Vector3::UnitY), Vector3(0, std::cos(a), std::sin(a)), 1e-6f);
        // The axis-angle and quaternion forms turn the same way as the per-axis factories.
        ExpectNear(Matrix3::MakeRotate(Vector3::UnitY, a), Matrix3::MakeRotateY(a), 1e-6f);
        ExpectNear(Matrix3::MakeRotate(Quaternion(Vector3::UnitZ, a)), Matrix3::MakeRotateZ(a), 1e-6f);
    }
    EXPECT_EQ(Matrix4::MakeTranslate(Vector3(1, 2, 3)), Matrix4(1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1));
    EXPECT_EQ(Matrix4::MakeScale(Vector3(1, 2, 3)), Matrix4(1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1));
    EXPECT_EQ(Matrix4::MakeScale(2.0f), Matrix4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));
    // The nine elements land in the upper left, with no translation and (0, 0, 0, 1) as the last
    // row.
    EXPECT_EQ(Matrix4::MakeRotate(Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9)),
              Matrix4(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1));

    // A quaternion of almost no length counts as no rotation. Were it normalized instead, the
    // second one would become a half turn about X. The third is long enough, but has only a w part
    // and so normalizes to the identity.
    const Quaternion noRotation[] = { Quaternion::Zero, Quaternion(0.0005f, 0, 0, 0), Quaternion(0, 0, 0, 2) };
    for(const Quaternion& q : noRotation)
    {
        EXPECT_EQ(Matrix3::MakeRotate(q), Matrix3::Identity);
        EXPECT_EQ(Matrix4::MakeRotate(q), Matrix4::Identity);
    }
    // A non-unit quaternion gives the matrix of its normalized form.
    Quaternion q(Vector3(1, 2, 3), 0.7f);
    ExpectNear(Matrix3::MakeRotate(3.0f * q), Matrix3::MakeRotate(q), 1e-6f);
}

TEST(MatrixTest, QuaternionMatrixMatchesAxisAngleMatrix)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for(int n = 0; n < 200; ++n)
    {
        Vector3 axis(dist(rng), dist(rng), dist(rng));
        // Skips axes shorter than 0.1, where normalizing would magnify the rounding error.
        if(axis.GetLengthSq() < 0.01f)
        {
            continue;
        }
        axis.Normalize();
        // Reaches up to 3.5 radians either way, a little past a half turn, so angles beyond pi are
        // covered too.
        float angle = dist(rng) * 3.5f;
        Matrix3 fromQuaternion = Matrix3::MakeRotate(Quaternion(axis, angle));
        Matrix3 fromAxis = Matrix3::MakeRotate(axis, angle);
        ExpectNear(fromQuaternion, fromAxis, 2e-6f);

        Vector3 v(dist(rng), dist(rng), dist(rng));
        // Rotating a vector directly by the quaternion must agree with going through the matrix.
        ExpectNear(Quaternion(axis, angle).Rotate(v), fromAxis * v, 5e-6f);
    }
}

TEST(MatrixTest, GetRotationAndOrthogonality)
{
    Matrix4 rz(0.6f, -0.8f, 0, 0, 0.8f, 0.6f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The matrix turns about Z by the angle with cosine 0.6 and sine 0.8. A quaternion holds the
    // half angle: its sine is sqrt((1 - 0.6) / 2) = 0.447214 and its cosine is sqrt((1 + 0.6) / 2)
    // = 0.894427.
    Quaternion q = rz.GetRotation();
    EXPECT_EQ(q, Quaternion(0, 0, 0.447214f, 0.894427f));

    // A half turn: the differences are zero, so every component comes out non-negative.
    Quaternion half = Matrix4::MakeRotate(Quaternion(0, -1, 0, 0)).GetRotation();
    // The input had y = -1. A quaternion and its negative describe the same rotation, so getting
    // +1 back is still correct.
    EXPECT_NEAR(half.y, 1.0f, 1e-6f);
    EXPECT_FALSE(std::signbit(half.y));

    EXPECT_TRUE(Matrix4::Identity.IsOrthogonal());
    EXPECT_TRUE((Matrix4::MakeTranslate(Vector3(4, 5, 6)) * Matrix4::MakeRotateX(0.25f)).IsOrthogonal());
    // Here the axes are at right angles but one percent too long. The next matrix is a shear,
    // whose second column is neither of unit length nor at right angles to the first.
    EXPECT_FALSE(Matrix4::MakeScale(1.01f).IsOrthogonal());
    EXPECT_FALSE(Matrix4(1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1).IsOrthogonal());
    // Row 3 is not looked at.
    EXPECT_TRUE(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 7, 7, 7).IsOrthogonal());
}

TEST(MatrixTest, TransformPointVectorNormal)
{
    Matrix4 m = Matrix4::MakeTranslate(Vector3(1, 2, 3)) * Matrix4::MakeScale(Vector3(2, 3, 4));
    // The scale acts first and the translation after it: 1*2 + 1 = 3, 10*3 + 2 = 32 and 100*4 + 3
    // = 403. TransformVector leaves out the translation.
    EXPECT_EQ(m.TransformPoint(Vector3(1, 10, 100)), Vector3(3, 32, 403));
    EXPECT_EQ(m.TransformVector(Vector3(1, 10, 100)), Vector3(2, 30, 400));
    Matrix4 withRow3 = m;
    withRow3(3, 0) = 5;
    withRow3(3, 3) = 9;
    // Row 3 is ignored and there is no division by w, so TransformPoint does not suit projection
    // matrices.
    EXPECT_EQ(withRow3.TransformPoint(Vector3(1, 10, 100)), m.TransformPoint(Vector3(1, 10, 100)));

    Matrix4 sheared(2, 0, 1, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1);
    // Normals go through the inverse transpose and are then normalized. For (1, 0, 0) that picks
    // row 0 of the inverse, (0.5, 0, -0.125), which has unit length after dividing by about
    // 0.5154.
    ExpectNear(sheared.TransformNormal(Vector3(1, 0, 0)), Vector3(0.970143f, 0, -0.242536f), 1e-5f);

    Matrix4 rigid = Matrix4::MakeTranslate(Vector3(5, 5, 5)) * Matrix4::MakeRotateY(0.7f);
    // With rotation alone the inverse transpose is the rotation itself, and the translation has no
    // effect on a normal.
    ExpectNear(rigid.TransformNormal(Vector3(0, 0, 1)), Vector3(std::sin(0.7f), 0, std::cos(0.7f)), 1e-6f);

    // In 2D the last column holds the translation. This matrix makes a quarter turn and moves by
    // (10, 20), so (1, 0) becomes (0, 1) and then (10, 21). As a direction it stays (0, 1).
    Matrix3 ui = Matrix3(0, -1, 10, 1, 0, 20, 0, 0, 1);
    Vector2 p = ui.TransformPoint(Vector2(1, 0));
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, 21.0f);
    Vector2 d = ui.TransformVector(Vector2(1, 0));
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 1.0f);
}

TEST(MatrixTest, StreamOutput)
{
    std::ostringstream s3;
    s3 << Matrix3::Identity;
    // Rows are printed as they are read, not in storage order, and each row after the first starts
    // with a space to line up with the bracket.
    EXPECT_EQ(s3.str(), "[1, 0, 0\n 0, 1, 0\n 0, 0, 1]");
    std::ostringstream s4;
    s4 << Matrix4::MakeTranslate(Vector3(0.5f, -2, 3));
    EXPECT_EQ(s4.str(), "[1, 0, 0, 0.5\n 0, 1, 0, -2\n 0, 0, 1, 3\n 0, 0, 0, 1]");
}
