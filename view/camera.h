#ifndef QUARVEX_CAMERA_H
#define QUARVEX_CAMERA_H

// The two transforms through which the 3D view sees the model: the model-view
// transform that the mouse turns and moves, and the projection of the last
// frame, kept to convert between window pixels and model coordinates.

#include <Eigen/Geometry>
#include <QPoint>

class GLWidget;

class Camera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    explicit Camera(GLWidget* view);
    virtual ~Camera() = default;

    void reset();
    // Multiplies the current GL matrix by the orthographic box of the model as
    // the whole view shows it, or as an image of the given size shows it.
    void applyProjection();
    void applyProjection(double width, double height);
    void applyModelview() const;
    void translate(const Eigen::Vector3d& v);
    void rotate(const double& angle, const Eigen::Vector3d& axis);
    void normalize();
    double scalingCoefficient() const;
    Eigen::Matrix4d getModelview() const { return modelview.matrix(); }
    Eigen::Matrix4d getProjection() const { return projection; }

    Eigen::Vector3d project(const Eigen::Vector3d& p) const;
    Eigen::Vector3d unProject(const Eigen::Vector3d& w) const;
    Eigen::Vector3d unProject(const QPoint& pixel, const Eigen::Vector3d& ref) const;

    Eigen::Vector3d backTransformedXAxis() const;
    Eigen::Vector3d backTransformedYAxis() const;
    Eigen::Vector3d backTransformedZAxis() const;

    // Half-extents (x, y) of the box of radius R for an image width x height:
    // the shorter side spans R, the longer one grows with the aspect.
    static Eigen::Vector2d boxHalfExtents(double R, double width, double height);

private:
    GLWidget* view;
    Eigen::Transform<double, 3, Eigen::Affine> modelview;
    Eigen::Matrix4d projection;
};

#endif
