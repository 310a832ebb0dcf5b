"""Draws one mesh file of a generator's shape with VTK (Debian's python3-vtk9,
which the mesh tests also read files with): the file's triangles lit, with
their vertex colours where the file has them, the triangle edges (the
generator's stacks, slices and rings) unless told not to, and the x, y and z
axes through the origin drawn over the shape; the caption's lines under it.
   generator-pictures.py FILE.ply OUT.png EDGES(0|1) CAPTION-LINE...
Run on an X display (scripts/generator-pictures.sh runs it on a virtual one)."""
import sys

import vtk

path, out, style, caption = sys.argv[1], sys.argv[2], sys.argv[3].split(","), sys.argv[4:]
edges = "edges" in style
rise = -1.6 if "below" in style else 0.7
size = 360

reader = vtk.vtkPLYReader()
reader.SetFileName(path)
reader.Update()
mapper = vtk.vtkPolyDataMapper()
mapper.SetInputConnection(reader.GetOutputPort())
shape = vtk.vtkActor()
shape.SetMapper(mapper)
shape.GetProperty().SetColor(0.85, 0.1, 0.1)  # the generators' default red, where no colours
if edges:
    shape.GetProperty().EdgeVisibilityOn()
    shape.GetProperty().SetEdgeColor(0.1, 0.1, 0.1)

scene = vtk.vtkRenderer()
scene.SetBackground(0.96, 0.96, 0.96)
scene.AddActor(shape)
# The axes on a layer of their own over the shape, seen by the same camera.
over = vtk.vtkRenderer()
over.SetLayer(1)
over.InteractiveOff()
over.SetActiveCamera(scene.GetActiveCamera())
bounds = reader.GetOutput().GetBounds()
reach = max(abs(b) for b in bounds) * 1.35
axes = vtk.vtkAxesActor()
axes.SetTotalLength(reach, reach, reach)
axes.SetShaftTypeToLine()
axes.SetConeRadius(0.3)
for label in (axes.GetXAxisCaptionActor2D(), axes.GetYAxisCaptionActor2D(),
              axes.GetZAxisCaptionActor2D()):
    label.GetTextActor().SetTextScaleModeToNone()
    label.GetCaptionTextProperty().SetFontSize(15)
    label.GetCaptionTextProperty().SetColor(0, 0, 0)
    label.GetCaptionTextProperty().ShadowOff()
    label.GetCaptionTextProperty().ItalicOff()
over.AddActor(axes)
# The caption in a strip of its own under the shape.
strip = (len(caption) * 16 + 10) / size
under = vtk.vtkRenderer()
under.SetBackground(0.96, 0.96, 0.96)
under.SetViewport(0, 0, 1, strip)
text = vtk.vtkTextActor()
text.SetInput("\n".join(caption))
text.GetTextProperty().SetFontSize(14)
text.GetTextProperty().SetColor(0, 0, 0)
text.SetPosition(8, 6)
under.AddActor2D(text)
scene.SetViewport(0, strip, 1, 1)
over.SetViewport(0, strip, 1, 1)

window = vtk.vtkRenderWindow()
window.SetOffScreenRendering(1)
window.SetNumberOfLayers(2)
window.AddRenderer(scene)
window.AddRenderer(over)
window.AddRenderer(under)
window.SetSize(size, size)
camera = scene.GetActiveCamera()
middle = (bounds[2] + bounds[3]) / 2
camera.SetFocalPoint(0, middle, 0)
camera.SetPosition(1.0, middle + rise, 1.6)
camera.SetViewUp(0, 1, 0)
scene.ResetCamera(-reach, reach, min(bounds[2], -reach * 0.3), max(bounds[3], reach), -reach, reach)
camera.Zoom(1.15)
window.Render()
grab = vtk.vtkWindowToImageFilter()
grab.SetInput(window)
grab.Update()
png = vtk.vtkPNGWriter()
png.SetFileName(out)
png.SetInputConnection(grab.GetOutputPort())
png.Write()
